# The accessories' windows and controllers: the sticky note, the alternate file of a page and its
# view, the external editor, and their commands (widgets).
set(ACCESSORIES_UI_SOURCES
  src/accessories/ui/fusen_form.cpp
  src/accessories/ui/alt_file_view.cpp
  src/accessories/ui/text_alternate_form.cpp
  src/accessories/ui/text_alternate_controller.cpp
  src/accessories/ui/external_editor_controller.cpp
  src/accessories/ui/accessories_command_table.cpp
)
set(ACCESSORIES_UI_TESTS
  src/accessories/ui/fusen_form_test.cpp
  src/accessories/ui/text_side_test.cpp
)
