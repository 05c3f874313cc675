/*
 * Loads TrueType files through stb_truetype, scales their metrics, and bakes glyphs into one
 * picture per bake size. Load and Default share process-wide caches of fonts and failures behind a
 * mutex, which does not cover a font's own pages and glyph indices. Glyph and Atlas both go
 * through PageFor, which creates a page on first use and fills it with printable ASCII. Bake then
 * adds other characters at the page's pen position as they are asked for.
 */
#include "engine/ui/font.h"

#include <stb/stb_truetype.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"

namespace engine::ui {
namespace {

// Must stay in ascending order: BakeSizeFor returns the first size that fits and falls back to the
// last.
constexpr int kBakeSizes[] = {24, 48, 96, 160};
constexpr int kPad = 2;  // clear pixels around each glyph so filtering never bleeds

struct PageSize {
    int w, h;
};
PageSize PageSizeFor(int bakeSize) {
    if (bakeSize <= 24) return {512, 512};
    if (bakeSize <= 48) return {1024, 512};
    if (bakeSize <= 96) return {1024, 1024};
    return {2048, 1024};
}

// Function-local statics are built on first use, so these caches work even when called during the
// start-up of other globals.
std::mutex& FontCacheMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, FontPtr>& FontCache() {
    static std::map<std::string, FontPtr> cache;
    return cache;
}
// The flag tells "not looked for yet" from "looked for and not found", since the font is null in
// both cases.
struct DefaultChoice {
    bool tried = false;
    FontPtr font;
};
DefaultChoice& DefaultState() {
    static DefaultChoice choice;
    return choice;
}
// Files that could not be loaded, so that later requests neither read nor log them again until
// ReleaseAll.
std::map<std::string, bool>& Failed() {
    static std::map<std::string, bool> failed;
    return failed;
}

}  // namespace

struct Font::Impl {
    struct Page {
        ImagePtr image;
        // The pen is the top left corner of the next glyph; rowHeight is the tallest glyph in the
        // current row.
        int penX = kPad, penY = kPad, rowHeight = 0;
        // An unordered_map keeps its elements in place when it grows, so glyph pointers handed out
        // earlier stay valid while the page lives.
        std::unordered_map<uint32_t, BakedGlyph> glyphs;
        bool reportedFull = false;
    };
    // stb_truetype keeps a pointer into these bytes, so they must stay unchanged for as long as
    // info is used.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
    // Mutable so that the const metric calls can fill it. Index 0, the font's missing glyph, is
    // cached like the others.
    mutable std::unordered_map<uint32_t, int> glyphIndex;
    std::map<int, Page> pages;

    int GlyphIndex(uint32_t cp) const {
        auto it = glyphIndex.find(cp);
        if (it != glyphIndex.end()) return it->second;
        const int g = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
        glyphIndex.emplace(cp, g);
        return g;
    }
    // Pixels per font unit. At size 48 with 2048 units per em this is 48 / 2048, so an ascent of
    // 1900 units comes to about 44.5 pixels.
    float Scale(float size) const { return stbtt_ScaleForMappingEmToPixels(&info, size); }
    Page& PageFor(int bakeSize, const std::string& file);
    const BakedGlyph* Bake(Page& page, uint32_t cp, int bakeSize, const std::string& file);
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

FontPtr Font::Load(const std::string& file) {
    // Held through reading and parsing, so two threads asking for the same file share one font.
    std::lock_guard lock(FontCacheMutex());
    if (auto it = FontCache().find(file); it != FontCache().end()) return it->second;
    if (Failed().count(file)) return nullptr;
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) {
        Log("font " + file + ": file not found");
        Failed()[file] = true;
        return nullptr;
    }
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    FontPtr font(new Font());
    font->file_ = file;
    // The bytes move to their final home before stbtt_InitFont records their address.
    font->impl_->data = std::move(data);
    auto& d = font->impl_->data;
    // An empty file skips the header check, which would read its first bytes. Index 0 picks the
    // first font of a collection.
    const int offset = d.empty() ? -1 : stbtt_GetFontOffsetForIndex(d.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&font->impl_->info, d.data(), offset)) {
        Log("font " + file + ": not a TrueType font");
        Failed()[file] = true;
        return nullptr;
    }
    stbtt_GetFontVMetrics(&font->impl_->info, &font->impl_->ascent, &font->impl_->descent,
                          &font->impl_->lineGap);
    FontCache()[file] = font;
    return font;
}

FontPtr Font::Default() {
    {
        // This lock ends with the block because Load takes the same mutex, which is not recursive;
        // holding it across the call would deadlock.
        std::lock_guard lock(FontCacheMutex());
        if (DefaultState().tried) return DefaultState().font;
    }
    // A missing first choice is not worth a log line when the fallback is there.
    FontPtr f = std::filesystem::exists(kDefaultFile) ? Load(kDefaultFile) : nullptr;
    if (!f && std::filesystem::exists(kFallbackFile)) f = Load(kFallbackFile);
    if (!f) {
        Log(std::string("font: neither ") + kDefaultFile + " nor " + kFallbackFile +
            " can be read; texts draw nothing");
    }
    std::lock_guard lock(FontCacheMutex());
    // A null result is stored as well, so the search and its log line are not repeated on later
    // calls.
    DefaultState() = {true, f};
    return f;
}

// Drops only the caches' own references; a font still held elsewhere lives on. Failed files and
// the default are tried afresh afterwards.
void Font::ReleaseAll() {
    std::lock_guard lock(FontCacheMutex());
    FontCache().clear();
    Failed().clear();
    DefaultState() = {};
}

float Font::Ascent(float size) const {
    return impl_->ascent * impl_->Scale(size);
}
float Font::Descent(float size) const {
    return impl_->descent * impl_->Scale(size);
}
float Font::LineGap(float size) const {
    return impl_->lineGap * impl_->Scale(size);
}

float Font::Advance(uint32_t cp, float size) const {
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&impl_->info, impl_->GlyphIndex(cp), &advance, &bearing);
    return advance * impl_->Scale(size);
}

float Font::Kerning(uint32_t left, uint32_t right, float size) const {
    const int k =
        stbtt_GetGlyphKernAdvance(&impl_->info, impl_->GlyphIndex(left), impl_->GlyphIndex(right));
    return k * impl_->Scale(size);
}

bool Font::HasGlyph(uint32_t cp) const {
    return impl_->GlyphIndex(cp) != 0;
}

int Font::BakeSizeFor(float pixelSize) {
    // 52 pixels still uses 48, whose limit is 52.8, while 53 moves on to 96. Anything above 176
    // uses 160 and is scaled up.
    for (int s : kBakeSizes) {
        if (pixelSize <= s * 1.1f) return s;  // a little upscaling stays sharp enough
    }
    return kBakeSizes[std::size(kBakeSizes) - 1];
}

Font::Impl::Page& Font::Impl::PageFor(int bakeSize, const std::string& file) {
    auto it = pages.find(bakeSize);
    if (it != pages.end()) return it->second;
    Page& page = pages[bakeSize];
    const PageSize size = PageSizeFor(bakeSize);
    page.image = std::make_shared<engine::Image>();
    page.image->width = size.w;
    page.image->height = size.h;
    page.image->pixels.assign(static_cast<size_t>(size.w) * size.h * 4, 0);
    // Clear pixels are white with zero alpha, so filtering at a glyph's edge fades the coverage
    // without darkening the colour.
    for (size_t i = 0; i < page.image->pixels.size(); i += 4)
        page.image->pixels[i] = page.image->pixels[i + 1] = page.image->pixels[i + 2] = 255;
    page.image->name = file + " @" + std::to_string(bakeSize);
    // Printable ASCII up front, so common texts upload the atlas once.
    for (uint32_t cp = 32; cp < 127; ++cp)
        Bake(page, cp, bakeSize, file);
    return page;
}

const BakedGlyph* Font::Impl::Bake(Page& page, uint32_t cp, int bakeSize, const std::string& file) {
    if (auto it = page.glyphs.find(cp); it != page.glyphs.end()) return &it->second;
    const int g = GlyphIndex(cp);
    const float scale = Scale(static_cast<float>(bakeSize));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The box is relative to the pen on the baseline with y down, so y0 is negative for parts
    // above the baseline.
    stbtt_GetGlyphBitmapBox(&info, g, scale, scale, &x0, &y0, &x1, &y1);
    BakedGlyph baked;
    const int w = x1 - x0, h = y1 - y0;
    // Blank glyphs take no room in the atlas but are still stored, marked empty, which lets
    // callers tell them from the null of a full page.
    if (w > 0 && h > 0) {
        engine::Image& img = *page.image;
        // On a 512 pixel wide page with the pen at 490, a glyph 21 wide needs 490 + 21 + 2 = 513,
        // so it starts a new row below the tallest glyph of this one.
        if (page.penX + w + kPad > img.width) {
            page.penX = kPad;
            page.penY += page.rowHeight + kPad;
            page.rowHeight = 0;
        }
        // The failure is not stored, so the character is tried again on the next request; only the
        // log line is limited to one per page.
        if (page.penY + h + kPad > img.height || w + 2 * kPad > img.width) {
            if (!page.reportedFull) {
                page.reportedFull = true;
                Log("font " + file + ": glyph atlas for size " + std::to_string(bakeSize) +
                    " is full; further new characters draw nothing");
            }
            return nullptr;
        }
        std::vector<unsigned char> bitmap(static_cast<size_t>(w) * h);
        stbtt_MakeGlyphBitmap(&info, bitmap.data(), w, h, w, scale, scale, g);
        for (int row = 0; row < h; ++row) {
            for (int col = 0; col < w; ++col) {
                const size_t at =
                    (static_cast<size_t>(page.penY + row) * img.width + page.penX + col) * 4;
                // Only alpha is written. On a 512 wide page with the pen at (2, 2), the first
                // pixel starts at byte (2 * 512 + 2) * 4 = 4104 and its alpha is byte 4107.
                img.pixels[at + 3] = bitmap[static_cast<size_t>(row) * w + col];
            }
        }
        // Marks the pixels as changed; GrayscaleOf, for one, compares this number to see whether
        // its copy is out of date.
        ++img.version;
        baked.x0 = static_cast<float>(x0);
        baked.y0 = static_cast<float>(y0);
        baked.x1 = static_cast<float>(x1);
        baked.y1 = static_cast<float>(y1);
        // Texture coordinates come from the pen, so they must be taken before it moves on. A glyph
        // 20 wide at pen 2 on a 512 wide page spans 2/512 to 22/512.
        baked.u0 = static_cast<float>(page.penX) / img.width;
        baked.v0 = static_cast<float>(page.penY) / img.height;
        baked.u1 = static_cast<float>(page.penX + w) / img.width;
        baked.v1 = static_cast<float>(page.penY + h) / img.height;
        baked.empty = false;
        page.penX += w + kPad;
        page.rowHeight = std::max(page.rowHeight, h);
    }
    return &page.glyphs.emplace(cp, baked).first->second;
}

const BakedGlyph* Font::Glyph(uint32_t cp, int bakeSize) {
    Impl::Page& page = impl_->PageFor(bakeSize, file_);
    return impl_->Bake(page, cp, bakeSize, file_);
}

// Later glyphs are drawn into this same picture, so a caller can keep the pointer and watch its
// version.
ImagePtr Font::Atlas(int bakeSize) {
    return impl_->PageFor(bakeSize, file_).image;
}

}  // namespace engine::ui
