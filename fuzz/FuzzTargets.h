#pragma once

#include <cstddef>
#include <cstdint>

// One function per place where bytes from outside enter the application.
// Each takes any input without crashing, hanging or leaking, and checks what
// the input must not break (a value that imports must also store and load).
// libFuzzer drives them (FuzzMain.cpp); the test suite replays the corpus in
// fuzz/corpus/<target> through them.
namespace tevra::fuzz {

using Entry = int (*)(const std::uint8_t *data, std::size_t size);

// An import file: its contents as the open dialog's file gives them.
int importFile(const std::uint8_t *data, std::size_t size);
// The stored document: the text under tevra_saved_test_cases.
int storedDocument(const std::uint8_t *data, std::size_t size);
// One text frame from a VM Service peer, as the JSON-RPC client reads it.
int rpcMessage(const std::uint8_t *data, std::size_t size);
// What `flutter devices --machine` printed on standard output.
int devicesOutput(const std::uint8_t *data, std::size_t size);
// What `flutter run --machine` printed on standard output, in chunks.
int runOutput(const std::uint8_t *data, std::size_t size);
// The release feed's body.
int releaseFeed(const std::uint8_t *data, std::size_t size);
// Two versions, split at the first newline.
int versionCompare(const std::uint8_t *data, std::size_t size);
// An answer of Flutter's widget inspector (a tree, a parent chain, a list of
// nodes, a widget's properties), as the JSON-RPC client parses it.
int inspectorAnswer(const std::uint8_t *data, std::size_t size);

struct Target {
    const char *name; // also the corpus folder's name
    Entry entry;
};

inline constexpr Target kTargets[] = {
    {"import_file", importFile},     {"stored_document", storedDocument}, {"rpc_message", rpcMessage},
    {"devices_output", devicesOutput}, {"run_output", runOutput},         {"release_feed", releaseFeed},
    {"version_compare", versionCompare}, {"inspector_answer", inspectorAnswer},
};

// Stops the process loudly: the input broke a rule the code promises.
[[noreturn]] void violated(const char *rule);

} // namespace tevra::fuzz
