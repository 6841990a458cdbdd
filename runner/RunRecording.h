#pragma once

namespace tevra {

class TestCaseStore;
class TestRunner;

// Keeps the statuses of the runs of `runner` in `store`: the test case
// running while a step runs, each step running, passed or failed, the test
// case passed once its last step has, and its results cleared on Abort.
// Connect it before any other follower of the runner, so that whoever
// presents a report finds the store already up to date.
void recordRuns(TestRunner &runner, TestCaseStore &store);

} // namespace tevra
