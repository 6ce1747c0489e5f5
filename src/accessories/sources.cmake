# Sources of the accessories (the sticky note, the alternate file of a page, the external editor),
# listed here so the folder can grow without touching the root file.  Paths are relative to the
# project root.
set(ACCESSORIES_CORE_SOURCES
  src/accessories/fusen.cpp
  src/accessories/text_alternate.cpp
  src/accessories/external_editor.cpp
)
set(ACCESSORIES_CORE_TESTS
  src/accessories/fusen_test.cpp
  src/accessories/text_alternate_test.cpp
)
