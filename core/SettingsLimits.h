#pragma once

namespace tevra {

// The fixed limits of the test case store.
struct SettingsLimits {
    static constexpr int kMaxTestCases = 10;
    static constexpr int kMaxStepsPerTestCase = 20;
};

} // namespace tevra
