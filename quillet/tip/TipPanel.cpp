#include "quillet/tip/TipPanel.h"

#include "platform/Device.h"
#include "platform/DrawingContext.h"
#include "platform/MessageBoxes.h"
#include "quillet/keyboard/KeyboardContext.h"
#include "quillet/tip/TipLayout.h"

#include <charconv>
#include <cstdio>

namespace quillet {

using platform::Rect;
using platform::Text;
using platform::TextView;

namespace {

constexpr platform::Color kResultBackground = platform::Rgb(245, 245, 239);
constexpr platform::Color kInputBackground = platform::Rgb(212, 212, 212);
constexpr platform::Color kActiveBackground = platform::Rgb(245, 245, 239);
constexpr platform::Color kBlack = platform::Rgb(0, 0, 0);
constexpr size_t kMaxInputLength = 13;

// The number at the start of the text, read as "%f" would in the C locale,
// or `start` when it holds none.
float ReadNumber(TextView text, float start) {
    // Reading stops at the first character that does not belong to the number, so "7." gives 7.
    // Empty text, text that does not begin with a number and a value out of range for float all
    // give the start value.
    const std::string bytes = platform::ToUtf8(text);
    float value = start;
    const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), value);
    return error == std::errc() && end != bytes.data() ? value : start;
}

Text FormatAmount(const char* format, double value) {
    char buffer[64];
    // snprintf ends the text within the 64 bytes and cuts off whatever would not fit.
    std::snprintf(buffer, sizeof buffer, format, value);
    return platform::FromUtf8(buffer);
}

} // namespace

TipPanel::TipPanel() = default;

TipPanel::~TipPanel() = default;

const CalcEdit& TipPanel::input(int32_t which) const {
    switch (which) {
    case Tip:
        return tip_;
    case Bill:
        return bill_;
    // An index outside the three inputs falls back to the people field, so Input and Active always
    // have a field to return.
    default:
        return people_;
    }
}

// The four fields share one id, so a tap is matched to its field by window handle.
bool TipPanel::CreateField(CalcEdit& field, const Rect& rect) {
    return field.Create(rect, Handle(), kFieldId);
}

bool TipPanel::CreateFields() {
    Rect resultRect = Scaled({20, 0, 132, 33});
    // Above the design's factor the result field reaches further down, 4
    // pixels at twice the design.
    resultRect.bottom += Scaled(4) - 4;
    struct Field {
        CalcEdit& field;
        Rect rect;
        platform::Color normal{};
        platform::Color focused{};
        int32_t margin{};
        int32_t bandHeight{};
        uint32_t format{};
    };
    const Field fields[] = {
        {result_, resultRect, kResultBackground, kResultBackground, ScaledLine(), resultRect.Height() / 2,
         platform::text_format::VerticalCenter},
        {people_, Scaled({21, 33, 87, 48}), kInputBackground, kActiveBackground, 0, Scaled(15),
         CalcEdit::kMainFormat},
        {tip_, Scaled({21, 49, 87, 64}), kInputBackground, kActiveBackground, 0, Scaled(15),
         CalcEdit::kMainFormat},
        {bill_, Scaled({21, 65, 87, 79}), kInputBackground, kActiveBackground, 0, Scaled(14),
         CalcEdit::kMainFormat},
    };
    for (const Field& field : fields) {
        if (!CreateField(field.field, field.rect)) {
            platform::Device::Current().boxes().Show(Handle(), u"Error create edit", u"",
                                                     platform::box_type::Ok);
            return false;
        }
        field.field.SetFont(u"Tahoma", Scaled(12), Scaled(12));
        field.field.SetColours(field.normal, field.focused, border_, kBlack, kBlack);
        field.field.SetMargin(field.margin);
        field.field.SetBandHeight(field.bandHeight);
        field.field.SetMainFormat(field.format);
    }
    return true;
}

bool TipPanel::OnCreate() {
    CreateFields();
    if (saved_.restoring()) {
        Restore();
    } else {
        StartAfresh();
    }
    return true;
}

void TipPanel::Restore() {
    const TipState& saved = saved_.values();
    result_.SetTexts(saved.ResultSecond, saved.ResultMain);
    people_.SetTexts(u"", saved.People);
    tip_.SetTexts(u"", saved.Tip);
    bill_.SetTexts(u"", saved.Bill);
    Activate(saved.ActiveInput >= People && saved.ActiveInput <= Bill ? saved.ActiveInput : People);
}

void TipPanel::StartAfresh() {
    const TipState start;
    result_.SetTexts(start.ResultSecond, start.ResultMain);
    people_.SetTexts(u"", start.People);
    tip_.SetTexts(u"", start.Tip);
    bill_.SetTexts(u"", start.Bill);
    Activate(People);
    // The state follows the screen, so that a window made again from it
    // never brings back the inputs of an earlier visit.
    SaveInputs();
    SaveResult();
    saved_.values().ActiveInput = activeInput_;
}

// Sets the focus flag on each of the three inputs, so the previously active one is cleared in the
// same pass. The choice is not saved here; the tap handler does that.
void TipPanel::Activate(int32_t input) {
    activeInput_ = input;
    for (int32_t i = People; i <= Bill; ++i) {
        Input(i).SetFocused(i == input ? 1 : 0);
    }
}

platform::LResult TipPanel::WindowProcedure(uint32_t message, platform::WParam wParam,
                                            platform::LParam lParam) {
    if (message != CalcEdit::kTapMessage) {
        return KeyPanel::WindowProcedure(message, wParam, lParam);
    }
    const auto window = static_cast<platform::WindowHandle>(wParam);
    for (int32_t i = People; i <= Bill; ++i) {
        if (Input(i).Exists() && Input(i).Handle() == window) {
            Activate(i);
        }
    }
    saved_.values().ActiveInput = activeInput_;
    return 0;
}

void TipPanel::OnPenUp(platform::Point point) {
    // Taken before the base class handles the release, so the action does not depend on what that
    // call leaves as the pressed key.
    const int32_t index = PressedKey();
    if (!IsKey(index)) {
        return;
    }
    KeyPanel::OnPenUp(point);
    const tip_layout::Key& key = tip_layout::Keys()[static_cast<size_t>(index)];
    switch (key.action) {
    case tip_layout::Action::Type:
        Type(key.record.label);
        break;
    case tip_layout::Action::Clear:
        Clear();
        break;
    case tip_layout::Action::Compute:
        Compute();
        break;
    case tip_layout::Action::Send:
        Send();
        break;
    case tip_layout::Action::Switch:
        if (host_ != nullptr) {
            // Switching may destroy this window: nothing of it is touched after.
            host_->SetMode(key.record.code);
        }
        break;
    case tip_layout::Action::None:
        break;
    }
}

void TipPanel::Type(TextView label) {
    CalcEdit& field = Active();
    Text text = field.mainText();
    // "0" followed by "5" becomes "5", and "0" followed by "0" stays "0". "0" followed by "." is
    // kept and becomes "0.".
    if (text == u"0" && label != u".") {
        text.clear();
    }
    // Checked before appending; as the typed labels are one character long, 13 is the longest text
    // that typing can reach. A refused key changes neither the field nor the saved state.
    if (text.size() >= kMaxInputLength || (label == u"." && text.find(u'.') != Text::npos)) {
        return;
    }
    // A point typed into an empty field becomes "0.".
    if (label == u"." && text.empty()) {
        text.push_back(u'0');
    }
    text.append(label);
    field.SetTexts(field.secondLine(), text);
    SaveInputs();
}

void TipPanel::Clear() {
    // The saved copy keeps the old text until the next typing or computing, so a panel re-created
    // before then shows it again.
    Active().SetTexts(u"", u"");
}

void TipPanel::Compute() {
    float people = ReadNumber(people_.mainText(), 1.0f);
    const float tip = ReadNumber(tip_.mainText(), 0.0f);
    const float bill = ReadNumber(bill_.mainText(), 0.0f);
    // Covers an empty field and texts such as "0." that read as zero, and avoids a division by
    // zero. Text that is no number at all already reads as 1 but is left on display.
    if (people_.mainText().empty() || people == 0.0f) {
        people = 1.0f;
        people_.SetTexts(people_.secondLine(), u"1");
    }
    // With bill 100, tip 15 and 4 people the product is 1500, the tip amount 15.00 and the total
    // per person 115 / 4 = 28.75.
    const float product = bill * tip;
    const double tipAmount = static_cast<double>(product) * 0.01;
    const double perPerson = (tipAmount + static_cast<double>(bill)) / static_cast<double>(people);
    // SetTexts takes the second line first, so the total per person appears below the tip amount.
    result_.SetTexts(FormatAmount("Total/Person = %.2f", perPerson),
                     FormatAmount("Tip Amount = %.2f", tipAmount));
    SaveResult();
    SaveInputs();
}

void TipPanel::Send() {
    Text summary;
    // Built from the texts on display without computing anew, so inputs changed since the last
    // Compute are sent with the earlier result.
    for (TextView part :
         {TextView(u"# people: "), TextView(people_.mainText()), TextView(u"\r% tip: "),
          TextView(tip_.mainText()), TextView(u"\r$ bill: "), TextView(bill_.mainText()), TextView(u"\r"),
          TextView(result_.mainText()), TextView(u"\r"), TextView(result_.secondLine())}) {
        summary.append(part);
    }
    if (!summary.empty() && host_ != nullptr) {
        host_->SendText(summary);
    }
}

void TipPanel::SaveInputs() {
    TipState& saved = saved_.values();
    saved.People = people_.mainText();
    saved.Tip = tip_.mainText();
    saved.Bill = bill_.mainText();
}

void TipPanel::SaveResult() {
    TipState& saved = saved_.values();
    saved.ResultMain = result_.mainText();
    saved.ResultSecond = result_.secondLine();
}

void TipPanel::DrawLabels(platform::DrawingContext& context) {
    // The keys' labels come first, so the field labels and frames are drawn over them.
    KeyPanel::DrawLabels(context);
    DrawFieldLabels(context);
    DrawFrames(context);
}

void TipPanel::DrawFieldLabels(platform::DrawingContext& context) {
    // A skin may provide fewer strips or an empty image; the panel is then drawn without field
    // labels.
    if (stripCount() <= tip_layout::kLabelStrip) {
        return;
    }
    const skin::SkinImage& image = strip(tip_layout::kLabelStrip);
    const int32_t frames = frameCount(tip_layout::kLabelStrip);
    if (image.bitmap() == nullptr || frames == 0) {
        return;
    }
    const Rect cells[] = {Scaled({88, 33, 130, 48}), Scaled({88, 49, 130, 64}), Scaled({88, 65, 130, 79})};
    const int32_t frameWidth = image.width() / frames;
    for (int32_t cell = 0; cell < 3 && cell < frames; ++cell) {
        const Rect& area = cells[cell];
        // Multiplying before dividing spreads the remainder: a strip 101 wide with 3 frames has
        // cells starting at 0, 33 and 67, each drawn 33 wide.
        const int32_t sourceX = image.width() * cell / frames;
        const int32_t x = area.left + 1;
        // Centres the picture vertically in its area: a picture 11 high in an area 15 high starts
        // 2 pixels down.
        const int32_t y = area.top + (area.Height() - image.height()) / 2;
        // Magenta pixels of the strip are left out, so the background shows through them.
        context.TransparentBlt({x, y, x + frameWidth, y + image.height()}, *image.bitmap(),
                               {sourceX, 0, sourceX + frameWidth, image.height()}, platform::kMagenta);
    }
}

void TipPanel::DrawFrames(platform::DrawingContext& context) {
    platform::DrawingContext::StateSaver saver(context);
    context.SetPen({platform::PenStyle::Solid, ScaledLine(), border_});
    const int32_t bottom = Scaled(80) - 1;
    const platform::Point switches[] = {{0, 0}, {Scaled(20), 0}, {Scaled(20), bottom}, {0, bottom}, {0, 0}};
    const platform::Point result[] = {{Scaled(20), 0},
                                      {Scaled(131), 0},
                                      {Scaled(131), Scaled(32)},
                                      {Scaled(20), Scaled(32)},
                                      {Scaled(20), 0}};
    const platform::Point inputs[] = {{Scaled(20), Scaled(32)},
                                      {Scaled(87), Scaled(32)},
                                      {Scaled(87), Scaled(79)},
                                      {Scaled(20), bottom},
                                      {Scaled(20), Scaled(32)}};
    context.Polyline(switches);
    context.Polyline(result);
    context.Polyline(inputs);
    context.MoveTo({Scaled(20), Scaled(48)});
    context.LineTo({Scaled(87), Scaled(48)});
    context.MoveTo({Scaled(20), Scaled(64)});
    context.LineTo({Scaled(87), Scaled(64)});
}

} // namespace quillet
