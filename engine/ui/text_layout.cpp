/*
 * Decodes UTF-8, breaks it into lines and gives each character a pen position, with y up.
 * LayoutText gets index ranges from BreakLines, judges the fit, drops lines if asked and then
 * walks a pen along those that remain. BestFitSize repeats LayoutText at trial sizes and reads
 * only the fits flag. Breaking, measuring and placing add up the same kerning and advances, and
 * must stay alike for the alignment to be exact.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>

namespace engine::ui {
namespace {

struct Line {
    size_t begin, end;  // [begin, end) in the text, trailing spaces excluded
    float width;
};

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t';
}

// Kerning is added only between two characters of the range, so the first one is not kerned
// against the end of the previous line.
float Measure(const Font& font, std::u32string_view text, size_t begin, size_t end, float size) {
    float w = 0;
    for (size_t i = begin; i < end; ++i) {
        if (i > begin) w += font.Kerning(text[i - 1], text[i], size);
        w += font.Advance(text[i], size);
    }
    return w;
}

size_t TrimEnd(std::u32string_view text, size_t begin, size_t end) {
    while (end > begin && IsSpace(text[end - 1]))
        --end;
    return end;
}

// Greedy line filling; `brokeWord` tells whether some word had to be split.
std::vector<Line> BreakLines(const Font& font, std::u32string_view text, float maxWidth,
                             const TextStyle& style, bool& brokeWord) {
    std::vector<Line> lines;
    brokeWord = false;
    size_t paraStart = 0;
    // The <= lets an empty text, or one that ends in a newline, yield a last empty line: "a\n"
    // gives the ranges [0, 1) and [2, 2).
    while (paraStart <= text.size()) {
        size_t paraEnd = text.find(U'\n', paraStart);
        if (paraEnd == std::u32string_view::npos) paraEnd = text.size();
        size_t lineStart = paraStart;
        while (true) {
            size_t cut = paraEnd, next = paraEnd;
            if (style.wrap) {
                float pen = 0;
                size_t lastSpace = std::u32string_view::npos;
                for (size_t i = lineStart; i < paraEnd; ++i) {
                    if (IsSpace(text[i])) lastSpace = i;
                    if (i > lineStart) pen += font.Kerning(text[i - 1], text[i], style.size);
                    pen += font.Advance(text[i], style.size);
                    // Spaces may run past the edge because they are trimmed later. Requiring i >
                    // lineStart puts at least one character on each line, so a very narrow
                    // rectangle cannot loop forever.
                    if (!IsSpace(text[i]) && pen > maxWidth + 0.01f && i > lineStart) {
                        // In "ab cd" with d overflowing, lastSpace is 2: the line is [0, 2) and
                        // the next one starts at 3. A space at lineStart itself does not count,
                        // since cutting there would leave an empty line.
                        if (lastSpace != std::u32string_view::npos && lastSpace > lineStart) {
                            cut = lastSpace;
                            next = lastSpace + 1;
                        } else {
                            cut = next = i;
                            brokeWord = true;
                        }
                        break;
                    }
                }
            }
            // Trailing spaces are left out of the width, so centred and right-aligned lines line
            // up by their last visible character.
            const size_t end = TrimEnd(text, lineStart, cut);
            lines.push_back({lineStart, end, Measure(font, text, lineStart, end, style.size)});
            if (next >= paraEnd) break;
            lineStart = next;
            while (lineStart < paraEnd && IsSpace(text[lineStart]))
                ++lineStart;  // a wrapped line starts at its first word
            if (lineStart >= paraEnd) break;
        }
        paraStart = paraEnd + 1;
    }
    return lines;
}

}  // namespace

// A malformed sequence yields one U+FFFD and decoding resumes at the very next byte, so a damaged
// lead byte does not swallow the valid characters after it.
std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int extra = c < 0x80           ? 0
                          : (c >> 5) == 0x6  ? 1
                          : (c >> 4) == 0xE  ? 2
                          : (c >> 3) == 0x1E ? 3
                                             : -1;
        // The remaining length includes the lead byte, so a sequence with two continuation bytes
        // needs at least three bytes left.
        if (extra < 0 || s.size() - i <= static_cast<size_t>(extra)) {  // stray or cut short
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        char32_t cp = extra == 0   ? c
                      : extra == 1 ? (c & 0x1F)
                      : extra == 2 ? (c & 0x0F)
                                   : (c & 0x07);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29
            // = 0xE9.
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(cp <= 0x10FFFF ? cp : U'\uFFFD');
        i += extra + 1;
    }
    return out;
}

TextLayout LayoutText(const Font& font, std::u32string_view text, const Rect& rect,
                      const TextStyle& style) {
    TextLayout out;
    out.size = style.size;
    if (style.size <= 0) return out;
    bool brokeWord = false;
    std::vector<Line> lines = BreakLines(font, text, rect.width, style, brokeWord);
    const float ascent = font.Ascent(style.size), descent = font.Descent(style.size);
    const float lineHeight = (ascent - descent + font.LineGap(style.size)) * style.lineSpacing;
    auto blockHeight = [&](size_t n) {
        // Line spacing applies between lines, not to a single one. With ascent 8, descent -2, no
        // gap and spacing 1.5, lineHeight is 15 and three lines take 10 + 30 = 40.
        return n == 0 ? 0.0f : ascent - descent + lineHeight * static_cast<float>(n - 1);
    };
    const float fullHeight = blockHeight(lines.size());
    // Judged before truncation, so cutting lines off does not make an overflowing text count as
    // fitting.
    out.fits = !brokeWord && fullHeight <= rect.height + 0.01f;
    for (const Line& l : lines) {
        out.width = std::max(out.width, l.width);
        if (l.width > rect.width + 0.01f) out.fits = false;
    }
    if (style.truncate) {
        size_t keep = lines.size();
        // Can reach zero when not even one line fits the height; the result then has no glyphs.
        while (keep > 0 && blockHeight(keep) > rect.height + 0.01f)
            --keep;
        lines.resize(keep);
    }
    out.lines = static_cast<int>(lines.size());
    out.height = blockHeight(lines.size());

    // Relies on TextAnchor running row by row in threes: MiddleRight is 5, giving column 2 and row
    // 1. Reordering the enum would break this.
    const int column = static_cast<int>(style.alignment) % 3;
    const int row = static_cast<int>(style.alignment) / 3;
    const float top = row == 0   ? rect.yMax()
                      : row == 1 ? rect.center().y + out.height * 0.5f
                                 : rect.yMin() + out.height;
    float baseline = top - ascent;
    for (const Line& l : lines) {
        const float x0 = column == 0   ? rect.xMin()
                         : column == 1 ? rect.center().x - l.width * 0.5f
                                       : rect.xMax() - l.width;
        float pen = x0;
        for (size_t i = l.begin; i < l.end; ++i) {
            if (i > l.begin) pen += font.Kerning(text[i - 1], text[i], style.size);
            out.glyphs.push_back({text[i], pen, baseline});
            pen += font.Advance(text[i], style.size);
        }
        baseline -= lineHeight;
    }
    return out;
}

// Binary search over whole sizes, which takes it that when a size fits, the smaller ones do too.
// For 10 to 40 it tries 25 first, then 33 if that fits or 17 if not. best starts at the lower
// limit, the answer when nothing fits; limits below 1 are raised to 1.
float BestFitSize(const Font& font, std::u32string_view text, const Rect& rect, TextStyle style,
                  int minSize, int maxSize) {
    if (maxSize < minSize) std::swap(minSize, maxSize);
    int lo = std::max(1, minSize), hi = std::max(1, maxSize), best = lo;
    style.truncate = false;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        style.size = static_cast<float>(mid);
        if (LayoutText(font, text, rect, style).fits) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return static_cast<float>(best);
}

}  // namespace engine::ui
