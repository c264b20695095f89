// Test helper: a date test device with the shipped skins installed, and a
// function panel configured as the function host configures it (layout,
// skin pictures and colours, label font) and made in the parent window. The
// host stand-in records what the panel asks of it. Taps go through the event
// loop at panel points.
#pragma once

#include "DateTestDevice.h"
#include "platform/MessageBoxes.h"
#include "quillet/keyboard/FunctionPanelHost.h"
#include "quillet/keyboard/KeyPanel.h"
#include "quillet/keyboard/KeyTable.h"
#include "skin/SkinFile.h"

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace quillet::testing {

class RecordingHost : public FunctionPanelHost {
  public:
    void SetMode(int32_t mode) override { modes.push_back(mode); }
    void SendText(platform::TextView text) override { sent.push_back(platform::ToUtf8(text)); }
    void SendSpace() override {}
    void SendReturn() override {}
    void SendBackspace() override {}

    std::vector<int32_t> modes;
    std::vector<std::string> sent;
};

class PanelTestDevice : public DateTestDevice {
  protected:
    explicit PanelTestDevice(const platform::DeviceConfig& config = {}) : DateTestDevice(config) {
        namespace fs = std::filesystem;
        const fs::path skins = device_.root() / "Q" / "SIP" / "Skins";
        fs::create_directories(skins);
        for (const fs::directory_entry& entry :
             fs::directory_iterator(fs::path(QUILLET_DATA_DIR) / "skins")) {
            if (entry.is_regular_file()) {
                fs::copy_file(entry.path(), skins / entry.path().filename());
            }
        }
        SetInstallFolder(u"\\Q");
        ModulePreferences().KeyFontName = u"DejaVu Sans";
    }

    // Configures and creates the panel; true when every picture loaded.
    bool MakePanel(KeyPanel& panel, KeyTable& table, std::span<const char16_t* const> faces,
                   std::span<const char16_t* const> strips) {
        const platform::Text& skinName = ModulePreferences().SkinName;
        if (DisplayScale() == 2) {
            table.DoubleOnce();
        }
        panel.SetBackground(skin::SkinColour(u"Date_Time_bkgr", skinName));
        panel.SetKeyTable(table.keys());
        int32_t loaded = 1;
        for (const char16_t* strip : strips) {
            int32_t frames = 0;
            const platform::Text path = skin::SkinPicture(strip, skinName, frames);
            loaded &= panel.AddStrip(path, static_cast<uint8_t>(frames));
        }
        for (const char16_t* face : faces) {
            int32_t frames = 0;
            loaded &= panel.AddFace(skin::SkinPicture(face, skinName, frames));
        }
        panel.SetLabelFont(ModulePreferences().KeyFontName, ModulePreferences().KeyFontSize);
        const bool created = panel.Create({}, platform::style::Child | platform::style::Visible,
                                          {0, 0, 240 * scale_, 80 * scale_}, parent_.Handle(), 0x1111);
        Settle();
        return created && loaded != 0;
    }

    // A tap at a point of the 240 x 80 design.
    void Tap(platform::Point point) {
        const platform::Point at{origin_.x + point.x * scale_, origin_.y + point.y * scale_};
        device_.loop().InjectPenDown(at);
        device_.loop().InjectPenUp(at);
        Settle();
    }

    std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const platform::MessageBoxRecord& box : device_.boxes().Shown()) {
            texts.push_back(platform::ToUtf8(box.text));
        }
        return texts;
    }

    RecordingHost host_;
};

} // namespace quillet::testing
