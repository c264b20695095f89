// Runs a parsed script against a handheld. Output of print commands goes
// to `out`; errors and failed expectations go to `errors`, each naming its
// line. The run stops at the first failure.
#pragma once

#include "device/Handheld.h"
#include "device/Script.h"

#include <cstdint>
#include <filesystem>
#include <ostream>

namespace device {

class ScriptRunner {
  public:
    ScriptRunner(Handheld& handheld, std::ostream& out, std::ostream& errors)
        : handheld_(handheld), out_(out), errors_(errors) {}

    // Where `expect shot` finds its reference screenshots. With recording
    // on, `expect shot` writes the screen there instead of comparing.
    void SetReferenceFolder(std::filesystem::path folder, bool record) {
        referenceFolder_ = std::move(folder);
        recordReferences_ = record;
    }

    // 0 when every command ran and every expectation held, 1 otherwise.
    int Run(const std::vector<Command>& commands);

  private:
    bool Execute(const Command& command, std::string& error);
    bool Pen(const Command& command, platform::Point at);
    // Pen commands reach only points of the screen.
    bool OnScreen(int64_t x, int64_t y, const Command& command, std::string& error);
    void Print(const std::string& what);

    Handheld& handheld_;
    std::ostream& out_;
    std::ostream& errors_;
    std::filesystem::path referenceFolder_ = "reference";
    bool recordReferences_ = false;
};

} // namespace device
