list(APPEND TEVRA_SOURCES
  runner/RunSucceeded.h runner/RunSucceeded.cpp
)
