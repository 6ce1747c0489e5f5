# The sticky note window and its commands (widgets).
set(ACCESSORIES_UI_SOURCES
  src/accessories/ui/fusen_form.cpp
  src/accessories/ui/fusen_command_table.cpp
)
set(ACCESSORIES_UI_TESTS
  src/accessories/ui/fusen_form_test.cpp
)
