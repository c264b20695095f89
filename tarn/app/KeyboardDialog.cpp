/*
 * Loads the skin, key map and pictures, lays the window over the whole screen, and turns pen taps
 * into messages for the editor or page view. The pictures and the map share one coordinate system
 * and rotation_, so they must be turned together: a key is drawn by copying its map rectangles
 * from the same place in a picture. pressedKey_ carries a press from OnPenDown through the repeat
 * timers to OnPenUp, where toggle, layer and command keys take effect. LoadEverything has to
 * succeed before layout or turning may run, which initialised_ guards. Send is the way out that
 * hands over the text: hide, wait, fill the clipboard, paste, end.
 */
#include "tarn/app/KeyboardDialog.h"

#include "platform/Bitmap.h"
#include "platform/Device.h"
#include "platform/DrawingContext.h"
#include "platform/EventLoop.h"
#include "platform/MessageBoxes.h"
#include "platform/Messages.h"
#include "platform/Registry.h"
#include "platform/Screen.h"
#include "platform/Shell.h"
#include "platform/Sounds.h"
#include "platform/WindowManager.h"
#include "skin/InstallPaths.h"
#include "tarn/PictureTurn.h"
#include "tarn/TarnPreferences.h"
#include "tarn/app/Display.h"
#include "tarn/app/HandOff.h"

#include <algorithm>

namespace tarn {

namespace {

using platform::Point;
using platform::Rect;
using platform::Text;

constexpr uint32_t kHideShellParts =
    platform::full_screen::HideTaskBar | platform::full_screen::HideSipButton;
// The waits of Send: for the program in front to come forward, for the
// clipboard to settle, and for the paste to finish before the bridge goes.
constexpr uint32_t kFocusWait = 400;
constexpr uint32_t kClipboardWait = 500;

platform::Device& Device() {
    return platform::Device::Current();
}
platform::WindowManager& Windows() {
    return Device().windows();
}

// These codes double as printable characters: the virtual key for Left is 0x25, which as a
// character is '%'. Sent as a character message, an arrow would type that sign instead of moving
// the caret.
bool PostsAsKeyDown(uint16_t code) {
    return code == virtual_key::Left || code == virtual_key::Up || code == virtual_key::Right ||
           code == virtual_key::Down || code == virtual_key::Delete;
}

// Toggle, command and layer keys post nothing when pressed and do not repeat while held; they act
// in OnPenUp.
bool Repeats(const KeyValue& value) {
    return (value.flags & (key_flag::Toggle | key_flag::Command | key_flag::Layer)) == 0;
}

} // namespace

KeyboardDialog::KeyboardDialog() = default;

// The page view keeps a plain pointer to editor_, so it is released while the editor still exists.
KeyboardDialog::~KeyboardDialog() {
    pageView_.reset();
}

bool KeyboardDialog::OnInitDialog() {
    // Taken before anything is loaded; LoadEverything reads the clipboard only when this result is
    // non-zero.
    selectionTaken_ = TakeSelectionFromProgramInFront();
    platform::Shell& shell = Device().shell();
    shell.ShowWaitCursor(true);
    if (!LoadEverything()) {
        shell.ShowWaitCursor(false);
        EndDialog(0);
        return false;
    }
    shell.InitDialog(Handle(), platform::dialog_init::MaskFlags, platform::dialog_init::FullScreenNoMenuBar);
    // Set only after a full load, so that WindowProcedure ignores activation and orientation
    // messages while there is no map or picture to lay out or turn.
    initialised_ = true;
    FullScreenLayout();
    shell.ShowWaitCursor(false);
    // Fires once: OnTimer kills it and asks for full screen again shortly after the dialog has
    // opened.
    Windows().SetTimer(Handle(), kShellTimer, kShellPeriod);
    // The dialog has not set the focus itself: it goes to the first
    // control, the editor.
    return true;
}

// The steps depend on each other: the map is clipped in upright coordinates, then turned together
// with the pictures, and only then gives the editor its rectangle. A false return makes
// OnInitDialog end the dialog.
bool KeyboardDialog::LoadEverything() {
    preferences_ = LoadTarnPreferences();
    skinSet_.Load(preferences_.TarnSkinName);
    pressedKey_ = KeyMap::kNoKey;
    platform::MessageBoxes& boxes = Device().boxes();
    const platform::Screen& screen = Device().screen();
    // The map is drawn for the screen held upright; a landscape screen
    // shows it turned.
    const bool turnedScreen = CurrentScreenClass() == ScreenClass::Landscape;
    const bool loaded = map_.Load(skinSet_.KeyMapPath);
    // On a landscape screen of 320 by 240 the map is still upright here, so it is clipped to 240
    // by 320; the turn further down brings it to the screen's own shape.
    map_.ClipTo(turnedScreen ? screen.Height() : screen.Width(),
                turnedScreen ? screen.Width() : screen.Height());
    if (!loaded || !map_.HasUsableEditor()) {
        boxes.Show(Handle(), kMapMessage, kCaption, platform::box_type::Ok);
        return false;
    }
    table_.ClearActiveLayerKey();
    if (!normal_.LoadPng(skinSet_.NormalPicturePath) || !pressed_.LoadPng(skinSet_.PressedPicturePath)) {
        boxes.Show(Handle(), kImageMessage, kCaption, platform::box_type::Ok);
        return false;
    }
    if (selectionTaken_ != 0) {
        if (std::optional<Text> taken = ClipboardText()) {
            editor_.AppendText(FromClipboardText(*taken));
        }
    }
    // Counts quarter turns, 0 to 3. Landscape starts at 3 and a flipped keyboard adds 2, so
    // flipped landscape gives 5 % 4 = 1 and flipped portrait gives 2.
    rotation_ = CurrentScreenClass() == ScreenClass::Landscape ? 3 : 0;
    if (preferences_.FlipKeyboard != 0) {
        rotation_ += 2;
    }
    rotation_ %= 4;
    if (rotation_ != 0) {
        TurnPicture(normal_, rotation_);
        TurnPicture(pressed_, rotation_);
        map_.Turn(rotation_, screen.Width(), screen.Height());
    }
    editor_.SetFont(preferences_.EditorFontName, preferences_.EditorFontSize);
    editor_.SetOptions(LineEditor::OptionsFrom(preferences_));
    if (!editor_.Create(map_.EditorRect(), Handle(), TextRotation(), skinSet_.WordListPath)) {
        return false;
    }
    // Built from the map after it has been turned; TurnBy keeps the same order when it refreshes
    // the table.
    table_.Rebuild(map_, 0, false);
    Windows().SetFocus(editor_.Handle());
    // An absent registry value gives an empty folder instead of stopping the start; the folder is
    // used for the key click sound.
    installFolder_ =
        Device()
            .registry()
            .ReadText(platform::registry_root::CurrentUser, u"Software\\Norvane\\Quillet", u"install_path")
            .value_or(Text());
    return true;
}

// A sideways skin has its text one quarter turn further on than its pictures: with rotation_ at 3
// the text rotation is (3 + 1) % 4 = 0.
int32_t KeyboardDialog::TextRotation() const {
    return skinSet_.Sideways != 0 ? (rotation_ + 1) % 4 : rotation_;
}

void KeyboardDialog::OnDestroy() {
    normal_.ReleaseBitmap();
    pressed_.ReleaseBitmap();
}

void KeyboardDialog::HideShellParts() {
    platform::Shell& shell = Device().shell();
    if (platform::WindowHandle menuBar = shell.FindMenuBar(Handle())) {
        Windows().Show(menuBar, platform::show::Hide);
    }
    shell.FullScreen(Handle(), kHideShellParts);
}

// Sizes the window in two steps. Portrait at scale 2 first gets a width of 479, and the layout
// timer then sets 480, so the second move is a real change of size and not a repeat of the first.
// A square screen gets its final size at once and needs no timer.
void KeyboardDialog::FullScreenLayout() {
    HideShellParts();
    if (!Exists()) {
        return;
    }
    const int32_t scale = DisplayScale();
    switch (CurrentScreenClass()) {
    case ScreenClass::Landscape:
        Windows().Move(Handle(), {0, 0, 320 * scale - 1, 240 * scale});
        break;
    case ScreenClass::Portrait:
        Windows().Move(Handle(), {0, 0, 240 * scale - 1, 320 * scale});
        break;
    case ScreenClass::Square:
        Windows().Move(Handle(), {0, 0, 240 * scale, 240 * scale});
        return;
    }
    Windows().SetTimer(Handle(), kLayoutTimer, kLayoutPeriod);
}

// Window timers repeat until killed, so the shell, layout and repeat delay timers kill themselves
// on their first tick. The repeat timer runs on until OnPenUp stops it.
void KeyboardDialog::OnTimer(uint32_t id) {
    platform::WindowManager& windows = Windows();
    const int32_t scale = DisplayScale();
    switch (id) {
    case kShellTimer:
        windows.KillTimer(Handle(), kShellTimer);
        Device().shell().FullScreen(Handle(), kHideShellParts);
        break;
    case kLayoutTimer:
        windows.KillTimer(Handle(), kLayoutTimer);
        HideShellParts();
        if (CurrentScreenClass() == ScreenClass::Landscape) {
            windows.Move(Handle(), {0, 0, 320 * scale, 240 * scale});
        } else if (CurrentScreenClass() == ScreenClass::Portrait) {
            windows.Move(Handle(), {0, 0, 240 * scale, 320 * scale});
        }
        break;
    case kRepeatDelayTimer:
        windows.KillTimer(Handle(), kRepeatDelayTimer);
        // The rate is in repeats per second: 10 gives a period of 100 ms. A rate of zero or less
        // counts as 1, which keeps the division valid.
        windows.SetTimer(Handle(), kRepeatTimer, 1000 / std::max(1, preferences_.RepeatRate));
        break;
    case kRepeatTimer:
        // The delay timer is started for toggle, command and layer keys too, so the kind of key is
        // tested again at each tick.
        if (const KeyValue* held = table_.Entry(pressedKey_); held && Repeats(*held)) {
            PostKey(*held);
        }
        break;
    default:
        break;
    }
}

platform::LResult KeyboardDialog::WindowProcedure(uint32_t message, platform::WParam wParam,
                                                  platform::LParam lParam) {
    if (message == platform::msg::Activate) {
        platform::LResult result = Dialog::WindowProcedure(message, wParam, lParam);
        // The low word of wParam holds the activation state; the high word carries something else
        // and is masked off. The base class handles the message first, then the full-screen layout
        // is restored, as another program may have brought the shell's parts back.
        if ((wParam & 0xFFFF) != platform::activate::Inactive && initialised_ && Exists()) {
            FullScreenLayout();
        }
        return result;
    }
    if (message == platform::msg::SettingChange) {
        if (wParam == platform::setting::Orientation && initialised_) {
            OrientationChanged();
        }
        return 0;
    }
    return Dialog::WindowProcedure(message, wParam, lParam);
}

// Turns are relative to the present rotation: 3 quarter turns into landscape and 1 back into
// portrait add up to 4, a full circle. A flipped keyboard thus goes from 2 to 1 and back to 2,
// keeping its flip.
void KeyboardDialog::OrientationChanged() {
    platform::Shell& shell = Device().shell();
    shell.ShowWaitCursor(true);
    switch (CurrentScreenClass()) {
    case ScreenClass::Landscape:
        TurnBy(3);
        break;
    case ScreenClass::Portrait:
        TurnBy(1);
        break;
    case ScreenClass::Square:
        break;
    }
    FullScreenLayout();
    shell.ShowWaitCursor(false);
}

// Applies the same k quarter turns to everything that depends on the screen's direction. The map
// comes before the table and the editor's rectangle, because both are taken from it.
void KeyboardDialog::TurnBy(int32_t k) {
    const platform::Screen& screen = Device().screen();
    rotation_ = (rotation_ + k) % 4;
    TurnPicture(normal_, k);
    TurnPicture(pressed_, k);
    map_.Turn(k, screen.Width(), screen.Height());
    table_.Refresh(map_);
    // The editor's own rotation is advanced rather than replaced by rotation_, so the extra
    // quarter turn of a sideways skin is kept.
    editor_.SetRotation((editor_.Rotation() + k) % 4);
    if (editor_.Exists()) {
        Windows().HideCaret(editor_.Handle());
    }
    editor_.MoveToRect(map_.EditorRect());
    editor_.RecreateFont(editor_.FontFace(), editor_.FontSize());
    // The page view sets up its font, areas and scroll bar picture for one rotation when its
    // window is created, so it is destroyed and opened again. It takes its caret and selection
    // back from the editor.
    if (PageViewOpen()) {
        pageView_->Destroy();
        OpenPageView();
    }
    Invalidate(false);
}

platform::WindowHandle KeyboardDialog::KeyTarget() const {
    return PageViewOpen() ? pageView_->Handle() : editor_.Handle();
}

// Both the flag and the code decide: a character key for '%' has the code of Left but lacks the
// VirtualKey flag, so it stays a character. Other virtual keys also go as characters, such as
// Backspace, whose code 8 is '\b'.
void KeyboardDialog::PostKey(const KeyValue& value) {
    const bool keyDown = (value.flags & key_flag::VirtualKey) && PostsAsKeyDown(value.code);
    Windows().Post(KeyTarget(), keyDown ? platform::msg::KeyDown : platform::msg::Char, value.code, 0);
}

void KeyboardDialog::PlayKeyClick() {
    if (preferences_.KeySoundOn == 0) {
        return;
    }
    const Text path =
        skin::WithoutTrailingBackslash(installFolder_) + u"\\Sounds\\" + preferences_.KeySoundName + u".wav";
    Device().sounds().PlaySound(path, platform::sound_flag::FileName | platform::sound_flag::Async);
}

// A second press is ignored while a key is held. The click and the capture come before the key is
// looked up, so a tap between keys also clicks, and OnPenUp releases the capture even when no key
// was hit.
void KeyboardDialog::OnPenDown(Point point) {
    penDown_ = point;
    if (pressedKey_ != KeyMap::kNoKey) {
        return;
    }
    PlayKeyClick();
    Windows().SetCapture(Handle());
    const int32_t key = map_.KeyAtPoint(point);
    KeyValue* entry = table_.Entry(key);
    if (!entry) {
        return;
    }
    pressedKey_ = key;
    // OnPaint reads this flag, so the key stays drawn as pressed if the window is repainted while
    // the pen is down.
    entry->flags |= key_flag::Pressed;
    if (Repeats(*entry)) {
        PostKey(*entry);
    }
    DrawKey(key, true);
    DrawTapMarker(point);
    if (preferences_.RepeatOn != 0) {
        Windows().SetTimer(Handle(), kRepeatDelayTimer,
                           static_cast<uint32_t>(std::max(0, preferences_.RepeatDelay)));
    }
}

void KeyboardDialog::OnPenUp(Point) {
    platform::WindowManager& windows = Windows();
    // Repaints the window to wipe out the tap marker, which was drawn straight onto it. This also
    // shows the new state of a toggle key, for which no DrawKey call is made below.
    Invalidate(false);
    windows.KillTimer(Handle(), kRepeatDelayTimer);
    windows.KillTimer(Handle(), kRepeatTimer);
    if (windows.GetCapture() == Handle()) {
        windows.ReleaseCapture();
    }
    const int32_t key = pressedKey_;
    KeyValue* entry = table_.Entry(key);
    if (!entry) {
        return;
    }
    entry->flags &= ~key_flag::Pressed;
    // Cleared before the command runs: Send waits with the loop running.
    pressedKey_ = KeyMap::kNoKey;
    // A copy, because entry points into the table and the release calls below work on that table.
    const KeyValue value = *entry;
    std::vector<int32_t> redraw;
    if (value.flags & key_flag::Toggle) {
        table_.ToggleRelease(map_, key);
    } else if (value.flags & key_flag::Layer) {
        table_.LayerRelease(map_, key, redraw);
    } else if (value.flags & key_flag::Command) {
        CharacterRelease(key);
        // Returns at once: Send may have ended the dialog, and the redraw list is empty on this
        // path.
        RunCommand(value.code);
        return;
    } else {
        CharacterRelease(key);
    }
    for (int32_t released : redraw) {
        DrawKey(released, false);
    }
}

// The table decides which other keys change once a character has been typed and lists them in
// redraw; they are then drawn from the normal picture.
void KeyboardDialog::CharacterRelease(int32_t key) {
    DrawKey(key, false);
    std::vector<int32_t> redraw;
    table_.CharacterRelease(map_, redraw);
    for (int32_t released : redraw) {
        DrawKey(released, false);
    }
}

void KeyboardDialog::RunCommand(uint16_t command) {
    switch (command) {
    case key_command::Send:
        Send();
        break;
    // Paste and Copy act on the editor even while the page view is open; the view follows through
    // its text watcher.
    case key_command::Paste:
        editor_.Paste();
        break;
    case key_command::Copy:
        editor_.Copy();
        break;
    case key_command::PageView:
        if (PageViewOpen()) {
            ClosePageView();
        } else {
            OpenPageView();
        }
        break;
    default:
        break;
    }
}

// With no text there is nothing to hand over and the dialog just ends. Otherwise it must leave the
// front before the paste, so that the paste reaches the program behind it.
void KeyboardDialog::Send() {
    if (editor_.text().empty()) {
        EndDialog(0);
        return;
    }
    platform::WindowManager& windows = Windows();
    platform::Device& device = Device();
    const platform::WindowHandle dialog = Handle();
    windows.MoveToBottom(dialog);
    windows.Show(dialog, platform::show::Hide);
    const platform::WindowHandle focus = windows.GetFocus();
    // Hiding the window may leave the focus on the dialog or a direct child, such as the editor.
    // The message is sent, not posted, so that it has been handled before the wait begins.
    if (focus != platform::kNoWindow && (focus == dialog || windows.GetParent(focus) == dialog)) {
        windows.Send(focus, platform::msg::KillFocus, 0, 0);
    }
    device.loop().Sleep(kFocusWait);
    // The wait keeps the message loop running, so the dialog may have been closed in the meantime.
    if (!Exists()) {
        return;
    }
    // Converted in a copy, so that the text stays as it is shown when the
    // clipboard is busy and the dialog comes back.
    if (!PutOnClipboard(ToClipboardText(editor_.text()))) {
        windows.Show(dialog, platform::show::Show);
        windows.SetFocus(PageViewOpen() ? pageView_->Handle() : editor_.Handle());
        return;
    }
    device.shell().ShowWaitCursor(true);
    device.loop().Sleep(kClipboardWait);
    PasteIntoProgramInFront();
    device.shell().ShowWaitCursor(false);
    EndDialog(0);
}

// The PageView object is made on first use and kept; opening and closing create and destroy only
// its window, which is what PageViewOpen tests.
void KeyboardDialog::OpenPageView() {
    if (!pageView_) {
        pageView_ = std::make_unique<PageView>();
    }
    editor_.SetPageViewOpen(true);
    PageView::Setup setup;
    setup.scale = DisplayScale();
    setup.thumbPicturePath = skinSet_.ThumbPicturePath;
    setup.fontFace = preferences_.EditorFontName;
    pageView_->Open(setup, editor_, map_.PageRect(), Handle(), TextRotation());
}

// Caret and selection are read before the window goes, and given to the editor once the view is
// closed. The focus moves last.
void KeyboardDialog::ClosePageView() {
    const int32_t caret = pageView_->Caret();
    const int32_t start = pageView_->SelectionStart();
    const int32_t end = pageView_->SelectionEnd();
    editor_.SetPageViewOpen(false);
    pageView_->Show(false);
    pageView_->Destroy();
    HandBack(editor_, caret, start, end);
    Windows().SetFocus(editor_.Handle());
}

void KeyboardDialog::DrawKey(int32_t key, bool pressed) {
    const MapKey* mapKey = map_.Key(key);
    const skin::SkinImage& picture = pressed ? pressed_ : normal_;
    if (!mapKey || !picture.bitmap() || !Exists()) {
        return;
    }
    platform::DrawingContext context = Windows().GetWindowContext(Handle());
    // Map rectangles include their right and bottom edges, hence the + 1: left 10 and right 39 are
    // 30 pixels. Source and destination share the same coordinates.
    for (const KeyRect& r : mapKey->rects) {
        context.BitBlt(r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1, *picture.bitmap(), r.left,
                       r.top, platform::raster_op::SrcCopy);
    }
}

// Draws a cross with arms of 80 units, a small circle of radius 3 centred on each arm's end, and
// four diagonal strokes. Nothing is stored; the repaint from OnPenUp removes it.
void KeyboardDialog::DrawTapMarker(Point point) {
    if (preferences_.TapMarkerOn == 0 || !Exists()) {
        return;
    }
    const int32_t s = DisplayScale();
    const int32_t x = point.x;
    const int32_t y = point.y;
    const platform::Color colour = skinSet_.MarkerColour;
    platform::DrawingContext context = Windows().GetWindowContext(Handle());
    context.SetPen({platform::PenStyle::Solid, 2, colour});
    context.SetBrush({platform::BrushStyle::Solid, colour});
    context.MoveTo({x, y - 80 * s});
    context.LineTo({x, y + 80 * s});
    context.MoveTo({x - 80 * s, y});
    context.LineTo({x + 80 * s, y});
    context.Ellipse({x - 3 * s, y - 83 * s, x + 3 * s, y - 77 * s});
    context.Ellipse({x - 3 * s, y + 77 * s, x + 3 * s, y + 83 * s});
    context.Ellipse({x - 83 * s, y - 3 * s, x - 77 * s, y + 3 * s});
    context.Ellipse({x + 77 * s, y - 3 * s, x + 83 * s, y + 3 * s});
    context.SetPen({platform::PenStyle::Solid, 1, colour});
    // Offsets for the diagonals: 28.2845 and 56.569 are 40 and 80 divided by the square root of 2,
    // so each stroke runs from 40 to 80 units from the tap. At scale 1 they are cut to 28 and 56.
    const auto u = static_cast<int32_t>(28.2845 * s);
    const auto v = static_cast<int32_t>(56.569 * s);
    for (int32_t sx : {-1, 1}) {
        for (int32_t sy : {-1, 1}) {
            context.MoveTo({x + sx * u, y + sy * u});
            context.LineTo({x + sx * v, y + sy * v});
        }
    }
}

void KeyboardDialog::OnPaint(platform::DrawingContext& context) {
    const Rect client = ClientRect();
    if (!normal_.bitmap() || client.Width() <= 0 || client.Height() <= 0) {
        return;
    }
    // Composed off screen and copied in one step, so the bare picture does not flash before the
    // pressed and latched keys are laid over it.
    platform::Bitmap offScreen(client.Width(), client.Height());
    platform::DrawingContext memory(offScreen);
    memory.BitBlt(0, 0, client.Width(), client.Height(), *normal_.bitmap(), 0, 0,
                  platform::raster_op::SrcCopy);
    if (pressed_.bitmap()) {
        // Table entries and map keys share one index. Latched keys use the pressed picture as
        // well, so a toggle that is on looks held down.
        for (int32_t key = 0; key < table_.Count(); ++key) {
            const KeyValue* entry = table_.Entry(key);
            const MapKey* mapKey = map_.Key(key);
            if (!mapKey || !(entry->flags & (key_flag::Pressed | key_flag::Latched))) {
                continue;
            }
            for (const KeyRect& r : mapKey->rects) {
                memory.BitBlt(r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1, *pressed_.bitmap(),
                              r.left, r.top, platform::raster_op::SrcCopy);
            }
        }
    }
    context.BitBlt(0, 0, client.Width(), client.Height(), offScreen, 0, 0, platform::raster_op::SrcCopy);
}

} // namespace tarn
