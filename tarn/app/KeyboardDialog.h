// The full-screen keyboard's one window: a modal dialog that fills the
// screen with the skin's keyboard picture and holds the line editor (and,
// on demand, the page view) in the key map's rectangles.
//
// A pen tap on a key marks it pressed, posts its character or key to the
// editor that has the focus (WM_CHAR, or WM_KEYDOWN for the arrows and
// Delete), and draws it pressed; the release acts on Shift, Caps Lock,
// layer and command keys. Send hands the text to the program that was in
// front and ends the program. The dialog turns its pictures, key map and
// editor when the screen turns.
#pragma once

#include "platform/Dialog.h"
#include "platform/Text.h"
#include "skin/Preferences.h"
#include "skin/SkinImage.h"
#include "tarn/KeyMap.h"
#include "tarn/LineEditor.h"
#include "tarn/SkinSet.h"
#include "tarn/app/KeyTable.h"
#include "tarn/app/PageView.h"

#include <cstdint>
#include <memory>

namespace tarn {

class KeyboardDialog : public platform::Dialog {
  public:
    KeyboardDialog(const KeyboardDialog&) = delete;
    KeyboardDialog& operator=(const KeyboardDialog&) = delete;
    static constexpr uint32_t kShellTimer = 10001;
    static constexpr uint32_t kShellPeriod = 50;
    static constexpr uint32_t kLayoutTimer = 9999;
    static constexpr uint32_t kLayoutPeriod = 20;
    static constexpr uint32_t kRepeatDelayTimer = 4097;
    static constexpr uint32_t kRepeatTimer = 4098;
    static constexpr platform::TextView kCaption = u"Plinth";
    static constexpr platform::TextView kMapMessage = u"Cannot load .map file!";
    static constexpr platform::TextView kImageMessage = u"Cannot load image file!";

    KeyboardDialog();
    ~KeyboardDialog() override;

    const KeyMap& map() const { return map_; }
    const KeyTable& table() const { return table_; }
    LineEditor& editor() { return editor_; }
    const SkinSet& skinSet() const { return skinSet_; }
    const skin::Preferences& preferences() const { return preferences_; }
    int32_t Rotation() const { return rotation_; }
    int32_t PressedKey() const { return pressedKey_; }
    bool SelectionTaken() const { return selectionTaken_ != 0; }
    bool PageViewOpen() const { return pageView_ && pageView_->Exists(); }
    PageView* pageView() { return pageView_.get(); }
    const skin::SkinImage& normalPicture() const { return normal_; }

  protected:
    bool OnInitDialog() override;
    void OnDestroy() override;
    void OnPaint(platform::DrawingContext& context) override;
    bool OnEraseBackground(platform::DrawingContext&) override { return true; }
    void OnPenDown(platform::Point point) override;
    void OnDoubleTap(platform::Point point) override { OnPenDown(point); }
    void OnPenUp(platform::Point point) override;
    void OnTimer(uint32_t id) override;
    platform::LResult WindowProcedure(uint32_t message, platform::WParam wParam,
                                      platform::LParam lParam) override;

  private:
    bool LoadEverything();
    void FullScreenLayout();
    void HideShellParts();
    void OrientationChanged();
    void TurnBy(int32_t k);
    int32_t TextRotation() const;

    void PostKey(const KeyValue& value);
    void DrawKey(int32_t key, bool pressed);
    void DrawTapMarker(platform::Point point);
    void PlayKeyClick();
    void CharacterRelease(int32_t key);
    void RunCommand(uint16_t command);
    void Send();
    void OpenPageView();
    void ClosePageView();
    platform::WindowHandle KeyTarget() const;

    KeyMap map_;
    skin::SkinImage normal_;
    skin::SkinImage pressed_;
    LineEditor editor_;
    std::unique_ptr<PageView> pageView_;
    KeyTable table_;
    int32_t pressedKey_ = KeyMap::kNoKey;
    platform::Point penDown_{};
    int32_t rotation_ = 0;
    int32_t selectionTaken_ = 0;

    skin::Preferences preferences_;
    SkinSet skinSet_;
    platform::Text installFolder_;
    bool initialised_ = false;
};

} // namespace tarn
