list(APPEND TEVRA_SOURCES
  model/Enums.h
  model/Records.h
  model/Overloaded.h
  model/NumberText.h model/NumberText.cpp
  model/Identifiers.h model/Identifiers.cpp
  model/Combinations.h model/Combinations.cpp
  model/DisplayText.h model/DisplayText.cpp
  model/JsonText.h model/JsonWriter.cpp model/JsonReader.cpp
  model/ModelJson.h model/ModelJson.cpp
  model/StoredDocument.h model/StoredDocument.cpp
  model/StepDraft.h
  model/StepForms.h model/StepForms.cpp
  model/RecordChoices.h model/RecordChoices.cpp
  model/StepIcons.h model/StepIcons.cpp
)
