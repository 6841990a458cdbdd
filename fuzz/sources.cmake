# The fuzz targets' functions: built into the libFuzzer executables
# (fuzz/CMakeLists.txt) and into the test that replays their corpus.
set(TEVRA_FUZZ_ENTRY_SOURCES
  ${PROJECT_SOURCE_DIR}/fuzz/FuzzTargets.h
  ${PROJECT_SOURCE_DIR}/fuzz/Model.cpp
  ${PROJECT_SOURCE_DIR}/fuzz/Connection.cpp
  ${PROJECT_SOURCE_DIR}/fuzz/Inspector.cpp
  ${PROJECT_SOURCE_DIR}/fuzz/Update.cpp
  ${PROJECT_SOURCE_DIR}/fuzz/Violated.cpp)
