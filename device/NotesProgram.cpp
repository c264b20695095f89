/*
 * Shows a text editor as a painted title strip above a child edit control that takes the focus.
 * Start creates the window, and OnCreate then makes the control, places it and focuses it; Fit
 * places it again for a new area. Focus and Text can be called before the control exists: the
 * first does nothing, the second returns a default text.
 */
#include "device/NotesProgram.h"

#include "platform/Device.h"
#include "platform/DrawingContext.h"
#include "platform/EditControl.h"
#include "platform/FontCatalog.h"
#include "platform/Messages.h"
#include "platform/Screen.h"
#include "platform/WindowManager.h"

namespace device {

namespace {

constexpr platform::Color kTitleBackground = platform::Rgb(0, 51, 153);
constexpr platform::Color kTitleText = platform::Rgb(255, 255, 255);

} // namespace

// LayoutEdit and OnPaint both take the height from here, so the edit control begins exactly where
// the strip ends.
int32_t NotesProgram::TitleHeight() const {
    return device_.screen().Dpi() >= 192 ? 40 : 20;
}

bool NotesProgram::Start(const platform::Rect& area) {
    return Create(u"Notes", platform::style::Popup | platform::style::Visible, area, platform::kNoWindow, 0);
}

bool NotesProgram::OnCreate() {
    platform::CreateInfo info;
    info.className = platform::EditControl::kClassName;
    info.style = platform::style::Child | platform::style::Visible | platform::style::EditMultiLine;
    info.parent = Handle();
    info.id = 1;
    edit_ = device_.windows().Create(info);
    if (!edit_) {
        return false;
    }
    LayoutEdit();
    Focus();
    return true;
}

void NotesProgram::LayoutEdit() {
    platform::Rect client = ClientRect();
    device_.windows().Move(edit_, {0, TitleHeight(), client.right, client.bottom});
}

void NotesProgram::Fit(const platform::Rect& area) {
    if (!Exists()) {
        return;
    }
    // The window moves first because LayoutEdit derives the control's size from the new client
    // area.
    device_.windows().Move(Handle(), area);
    LayoutEdit();
    Invalidate();
}

platform::LResult NotesProgram::WindowProcedure(uint32_t message, platform::WParam wParam,
                                                platform::LParam lParam) {
    // The base class handles the message first, so the listener runs after the window's own
    // activation work. Only the low 16 bits of wParam carry the activation state, hence the mask.
    platform::LResult result = Window::WindowProcedure(message, wParam, lParam);
    if (message == platform::msg::Activate && (wParam & 0xFFFF) != platform::activate::Inactive &&
        activationListener_) {
        activationListener_();
    }
    return result;
}

void NotesProgram::Focus() {
    if (edit_) {
        device_.windows().SetFocus(edit_);
    }
}

platform::Text NotesProgram::Text() const {
    return edit_ ? device_.windows().GetWindowText(edit_) : platform::Text();
}

void NotesProgram::OnPaint(platform::DrawingContext& context) {
    platform::Rect client = ClientRect();
    platform::Rect title{0, 0, client.right, TitleHeight()};
    context.FillRect(title, kTitleBackground);
    // Made when first drawn: a Notes that is never seen (the desktop
    // keyboard's) opens no font file for its title.
    if (!titleFont_) {
        platform::FontSpec spec;
        spec.face = u"Tahoma";
        // Three quarters of the strip: 15 for a height of 20, 30 for 40.
        spec.height = TitleHeight() * 3 / 4;
        spec.weight = 700;
        titleFont_ = device_.fonts().Create(spec);
    }
    context.SelectFont(titleFont_);
    context.SetTextColor(kTitleText);
    context.SetBackgroundMode(platform::BackgroundMode::Transparent);
    platform::Rect textArea = title.Inflate(-4, 0);
    context.DrawText(u"Notes", textArea,
                     platform::text_format::VerticalCenter | platform::text_format::SingleLine);
}

} // namespace device
