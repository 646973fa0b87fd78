#pragma once

#include "InstrumentProcess.h"

#include <memory>
#include <string>

namespace CorvaneEditorTest
{
/** An X server of its own (Xvfb) with one screen of a given size, on a display number it picks,
    for a program under test that must meet a display of that size; stopped when it goes. */
class SizedXServer
{
public:
    /** Starts the server with a width x height screen of 24 bits; `isRunning` tells whether it
        took a display. */
    SizedXServer (int width, int height);
    /** Stops the server. */
    ~SizedXServer();

    SizedXServer (const SizedXServer&) = delete;
    SizedXServer& operator= (const SizedXServer&) = delete;

    /** Whether it runs and took a display. */
    bool isRunning() const noexcept { return ! display.empty(); }
    /** Its display, ":N". */
    const std::string& getDisplay() const noexcept { return display; }
    /** What it printed. */
    std::string getOutput() { return server != nullptr ? server->getOutput() : std::string(); }

private:
    std::unique_ptr<CorvaneTest::InstrumentProcess> server;
    std::string display;
};
} // namespace CorvaneEditorTest
