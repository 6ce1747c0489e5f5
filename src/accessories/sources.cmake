# Sources of the accessories (the sticky note), listed here so the folder can grow without
# touching the root file.  Paths are relative to the project root.
set(ACCESSORIES_CORE_SOURCES
  src/accessories/fusen.cpp
)
set(ACCESSORIES_CORE_TESTS
  src/accessories/fusen_test.cpp
)
