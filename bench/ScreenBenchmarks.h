#pragma once

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "app/AppRuntime.h"

namespace tevra::bench {

// Runs the file's benchmarks against one screen opened headless: a fresh
// home folder, the application set up as the app does, `Screen` built once
// and published through `screen` for the benchmark functions.
template <typename Screen>
int runScreenBenchmarks(int argc, char **argv, Screen *&screen)
{
    QApplication application(argc, argv);
    configureApplication(application);
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    Screen open;
    screen = &open;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    screen = nullptr;
    return 0;
}

} // namespace tevra::bench
