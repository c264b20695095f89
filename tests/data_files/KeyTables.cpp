/*
 * Turns the keyboard library's key layouts into plain rows the data file checks can read. A
 * layout's table goes through one converter, which replaces picture and strip numbers with their
 * UTF-8 names. The accessors build their rows on the first call and hand out the same vector from
 * then on, so the references stay valid.
 */
#include "KeyTables.h"

#include "platform/Text.h"
#include "quillet/calcpanel/CalcLayout.h"
#include "quillet/datepanel/DateLayout.h"
#include "quillet/datepanel/SpanLayout.h"
#include "quillet/keyboard/AlphabetLayout.h"
#include "quillet/keyboard/NumpadLayout.h"
#include "quillet/tip/TipLayout.h"

#include <span>

namespace data_files {

namespace {

std::vector<KeyRow> Rows(quillet::KeyTable table, std::span<const char16_t* const> faces,
                         std::span<const char16_t* const> strips, const int32_t* controls) {
    std::vector<KeyRow> rows;
    for (int32_t i = 0; i < table.count(); ++i) {
        const quillet::KeyRecord& key = table.keys()[i];
        const quillet::GlyphRef& glyph = key.glyph;
        // Only the low byte of the face number picks a name, so 0x0102 would read entry 2.
        KeyRow row{key.left, key.top, key.right, key.bottom, platform::ToUtf8(faces[key.face & 0xFF]),
                   "",       0,       -1};
        // The label mark is tested before the bound, so a label key gives -1 even when its mark
        // lies beyond the strips.
        if (glyph.strip == quillet::kLabelGlyph) {
            row.frame = -1;
        } else if (glyph.strip >= strips.size()) {
            row.frame = -2;
        } else {
            row.strip = platform::ToUtf8(strips[glyph.strip]);
            row.frame = glyph.frame;
        }
        // The control codes run parallel to the keys, so a table passed here needs at least
        // count() entries.
        row.control = controls ? controls[i] : -1;
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

const std::vector<KeyRow>& AlphabetKeys() {
    namespace layout = quillet::alphabet_layout;
    static const std::vector<KeyRow> rows =
        Rows(layout::DesignTable(), layout::kFaceElements, layout::kStripElements, layout::ControlCodes());
    return rows;
}

const std::vector<KeyRow>& KeypadKeys() {
    namespace layout = quillet::numpad_layout;
    static const std::vector<KeyRow> rows =
        Rows(layout::DesignTable(), layout::kFaceElements, layout::kStripElements, nullptr);
    return rows;
}

const std::vector<KeyRow>& TipKeys() {
    namespace layout = quillet::tip_layout;
    static const std::vector<KeyRow> rows =
        Rows(layout::Table(), layout::kFaceElements, layout::kStripElements, nullptr);
    return rows;
}

const std::vector<KeyRow>& CalculatorKeys() {
    namespace layout = quillet::calc_layout;
    static const std::vector<KeyRow> rows =
        Rows(layout::Table(), layout::kFaceElements, layout::kStripElements, nullptr);
    return rows;
}

const std::vector<KeyRow>& DateKeys() {
    namespace layout = quillet::date_layout;
    // This layout's table can be assigned at run time, but the rows keep what it held at the first
    // call.
    static const std::vector<KeyRow> rows =
        Rows(layout::Table(), layout::kFaceElements, layout::kStripElements, nullptr);
    return rows;
}

const std::vector<KeyRow>& SpanKeys() {
    namespace layout = quillet::span_layout;
    static const std::vector<KeyRow> rows =
        Rows(layout::Table(), layout::kFaceElements, layout::kStripElements, nullptr);
    return rows;
}

} // namespace data_files
