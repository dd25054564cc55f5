// Draws the app's named pictures as <name>@2x.png into the folder given as the only argument
// (scripts/make-images passes resources/images). Simple vector artwork: legible, small files.

#include <cairo.h>
#include <pango/pangocairo.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Channels run 0–1, as cairo takes them; alpha defaults to opaque, so the colours below give three
// values.
struct Rgb {
    double r, g, b, a { 1 };
};

// Channels are written as 0–255 values divided by 255 to fit cairo's range.
const Rgb kAccent { 0 / 255.0, 161 / 255.0, 141 / 255.0 };
const Rgb kWhite { 1, 1, 1 };
const Rgb kLight { 200 / 255.0, 200 / 255.0, 200 / 255.0 };
const Rgb kGray { 153 / 255.0, 153 / 255.0, 153 / 255.0 };
const Rgb kPale { 235 / 255.0, 235 / 255.0, 235 / 255.0 };
const Rgb kGold { 1, 200 / 255.0, 0 };

using Drawing = std::function<void(cairo_t*, double w, double h)>;

// Width and height are in points: main makes a surface twice that size, scales the context, and
// passes these same numbers to draw.
struct Picture {
    const char* name;
    double width;
    double height;
    Drawing draw;
};

// Sets a solid source that every later stroke or fill uses until it is changed.
void source(cairo_t* c, const Rgb& color)
{
    cairo_set_source_rgba(c, color.r, color.g, color.b, color.a);
}

// cairo_stroke consumes the current path, so each call finishes one shape. The width is in points,
// before the 2× scale, so 1.5 becomes 3 pixels.
void stroke(cairo_t* c, const Rgb& color, double width)
{
    source(c, color);
    cairo_set_line_width(c, width);
    cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(c);
}

// Like stroke, this clears the path. Sub-paths built before a single fill are filled together, as
// the fast-forward pictures do with two triangles.
void fill(cairo_t* c, const Rgb& color)
{
    source(c, color);
    cairo_fill(c);
}

// Four quarter arcs run clockwise from the top right. cairo_new_sub_path keeps the first arc from
// being joined by a line to any earlier current point.
void roundedRect(cairo_t* c, double x, double y, double w, double h, double r)
{
    cairo_new_sub_path(c);
    cairo_arc(c, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(c, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(c, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(c, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(c);
}

// The first point moves and the rest draw lines; close_path joins the last point back to the
// first.
void polygon(cairo_t* c, std::initializer_list<std::pair<double, double>> points)
{
    bool first = true;
    for (auto [x, y] : points) {
        first ? cairo_move_to(c, x, y) : cairo_line_to(c, x, y);
        first = false;
    }
    cairo_close_path(c);
}

// Ten vertices, π/5 (36°) apart, alternate between the outer radius and 0.42 of it, starting
// straight up at −π/2 because y grows downward. With an outer radius of 11.5, the inner is about
// 4.83.
void star(cairo_t* c, double cx, double cy, double outer)
{
    double inner = outer * 0.42;
    for (int i = 0; i < 10; ++i) {
        double radius = i % 2 ? inner : outer;
        double angle = -M_PI / 2 + i * M_PI / 5;
        double x = cx + radius * std::cos(angle), y = cy + radius * std::sin(angle);
        i == 0 ? cairo_move_to(c, x, y) : cairo_line_to(c, x, y);
    }
    cairo_close_path(c);
}

// Text is centred in a box `width` wide from x; y is the top of the layout. Size and width are
// given in Pango units (×PANGO_SCALE), so the text wraps and centres within the box. The font and
// layout are freed once shown.
void text(cairo_t* c, const char* utf8, double size, bool bold, double x, double y, double width, const Rgb& color)
{
    PangoLayout* layout = pango_cairo_create_layout(c);
    PangoFontDescription* font = pango_font_description_from_string(
        bold ? "Noto Sans CJK SC Bold" : "Noto Sans CJK SC");
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    pango_layout_set_text(layout, utf8, -1);
    source(c, color);
    cairo_move_to(c, x, y);
    pango_cairo_show_layout(c, layout);
    pango_font_description_free(font);
    g_object_unref(layout);
}

// A left-pointing chevron: upper right, then middle left, then lower right, as one stroked line.
void chevronLeft(cairo_t* c, double w, double h, const Rgb& color, double width)
{
    cairo_move_to(c, w * 0.62, h * 0.2);
    cairo_line_to(c, w * 0.35, h * 0.5);
    cairo_line_to(c, w * 0.62, h * 0.8);
    stroke(c, color, width);
}

// A right-pointing triangle spanning 20%–80% of the height.
void playTriangle(cairo_t* c, double w, double h, const Rgb& color)
{
    polygon(c, { { w * 0.3, h * 0.2 }, { w * 0.8, h * 0.5 }, { w * 0.3, h * 0.8 } });
    fill(c, color);
}

// The speaker body uses only the left half, leaving the right for a cross or waves.
void speaker(cairo_t* c, double w, double h, const Rgb& color)
{
    polygon(c,
        { { w * 0.12, h * 0.38 }, { w * 0.3, h * 0.38 }, { w * 0.5, h * 0.18 }, { w * 0.5, h * 0.82 },
            { w * 0.3, h * 0.62 }, { w * 0.12, h * 0.62 } });
    fill(c, color);
}

// The hands go from below 12 o'clock into the centre and out toward the lower right, each part
// sized from r.
void clockFace(cairo_t* c, double cx, double cy, double r, const Rgb& color, double width)
{
    cairo_arc(c, cx, cy, r, 0, 2 * M_PI);
    stroke(c, color, width);
    cairo_move_to(c, cx, cy - r * 0.6);
    cairo_line_to(c, cx, cy);
    cairo_line_to(c, cx + r * 0.45, cy + r * 0.25);
    stroke(c, color, width);
}

// The shaft comes first, then two 45° arms of length spread meeting at the bottom tip, all in one
// stroke.
void downArrow(cairo_t* c, double cx, double top, double bottom, double spread, const Rgb& color, double width)
{
    cairo_move_to(c, cx, top);
    cairo_line_to(c, cx, bottom);
    cairo_move_to(c, cx - spread, bottom - spread);
    cairo_line_to(c, cx, bottom);
    cairo_line_to(c, cx + spread, bottom - spread);
    stroke(c, color, width);
}

// Both bars are 14% wide and span 22%–78% of the height, filled together.
void pauseBars(cairo_t* c, double w, double h, const Rgb& color)
{
    cairo_rectangle(c, w * 0.28, h * 0.22, w * 0.14, h * 0.56);
    cairo_rectangle(c, w * 0.58, h * 0.22, w * 0.14, h * 0.56);
    fill(c, color);
}

// All parts derive from size and are centred on cx, cy: a frame 0.76 size tall, a mountain
// outline, and a sun disc.
void pictureIcon(cairo_t* c, double cx, double cy, double size, const Rgb& color)
{
    roundedRect(c, cx - size / 2, cy - size * 0.38, size, size * 0.76, size * 0.08);
    stroke(c, color, size * 0.06);
    polygon(c,
        { { cx - size * 0.4, cy + size * 0.3 }, { cx - size * 0.1, cy - size * 0.05 },
            { cx + size * 0.1, cy + size * 0.15 }, { cx + size * 0.22, cy + size * 0.03 },
            { cx + size * 0.4, cy + size * 0.3 } });
    fill(c, color);
    cairo_arc(c, cx + size * 0.2, cy - size * 0.17, size * 0.08, 0, 2 * M_PI);
    fill(c, color);
}

// A rounded screen with an antenna V above it meeting at 28% of the height.
void television(cairo_t* c, double w, double h, const Rgb& color, double width)
{
    roundedRect(c, w * 0.12, h * 0.3, w * 0.76, h * 0.55, w * 0.08);
    stroke(c, color, width);
    cairo_move_to(c, w * 0.35, h * 0.1);
    cairo_line_to(c, w * 0.5, h * 0.28);
    cairo_line_to(c, w * 0.65, h * 0.1);
    stroke(c, color, width);
}

// For w=25, the squares have side 7.5 and gap 3, with left=(25−15−3)/2=3.5. top uses h, so a tall
// picture still centres vertically; one stroke draws all four squares.
void grid(cairo_t* c, double w, double h, const Rgb& color, double width)
{
    double side = w * 0.3, gap = w * 0.12, left = (w - 2 * side - gap) / 2, top = (h - 2 * side - gap) / 2;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            roundedRect(c, left + column * (side + gap), top + row * (side + gap), side, side, side * 0.2);
    stroke(c, color, width);
}

// Its signature matches Drawing, so it serves directly as a picture's draw. For 320×150, the icon
// size is 150×0.4=60.
void placeholder(cairo_t* c, double w, double h)
{
    cairo_rectangle(c, 0, 0, w, h);
    fill(c, kPale);
    pictureIcon(c, w / 2, h / 2, std::min(w, h) * 0.4, kLight);
}

// Eight spokes 45° apart run from 0.75r to r and are stroked 1.6× wider as teeth, then a rim at
// 0.7r and a hub at 0.28r.
void gear(cairo_t* c, double cx, double cy, double r, const Rgb& color, double width)
{
    for (int i = 0; i < 8; ++i) {
        double angle = i * M_PI / 4;
        cairo_move_to(c, cx + r * 0.75 * std::cos(angle), cy + r * 0.75 * std::sin(angle));
        cairo_line_to(c, cx + r * std::cos(angle), cy + r * std::sin(angle));
    }
    stroke(c, color, width * 1.6);
    cairo_arc(c, cx, cy, r * 0.7, 0, 2 * M_PI);
    stroke(c, color, width);
    cairo_arc(c, cx, cy, r * 0.28, 0, 2 * M_PI);
    stroke(c, color, width);
}

// Each entry writes its own file, so the order does not matter; two entries with the same name
// would leave only the later file.
std::vector<Picture> pictures()
{
    return {
        { "backGroundImage", 320, 568,
            [](cairo_t* c, double w, double h) {
                // A vertical gradient from top to bottom; w is unused, which the (void) cast
                // acknowledges.
                cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, h);
                cairo_pattern_add_color_stop_rgb(gradient, 0, 0.16, 0.17, 0.2);
                cairo_pattern_add_color_stop_rgb(gradient, 1, 0.05, 0.3, 0.28);
                cairo_set_source(c, gradient);
                cairo_paint(c);
                cairo_pattern_destroy(gradient);
                (void)w;
            } },
        { "tou", 70, 27, [](cairo_t* c, double w, double) { text(c, "NurriVideo", 13, true, 0, 3, w, kWhite); } },
        { "侧拉框按钮", 22, 16,
            [](cairo_t* c, double w, double h) {
                // Three lines at 15%, 50% and 85% of the height, drawn in one stroke.
                for (double y : { 0.15, 0.5, 0.85 }) {
                    cairo_move_to(c, w * 0.08, h * y);
                    cairo_line_to(c, w * 0.92, h * y);
                }
                stroke(c, kWhite, 2);
            } },
        { "推荐", 25, 25,
            [](cairo_t* c, double w, double h) {
                // The top point reaches the outer radius above the centre, but the lower points
                // reach only about 0.81 of it below. With an outer radius of 11.5, that is 11.5
                // above and 9.3 below; the 1-point drop evens this to about 10.5 and 10.3.
                star(c, w / 2, h / 2 + 1, w * 0.46);
                stroke(c, kLight, 1.5);
            } },
        { "推荐-选中效果", 25, 25,
            [](cairo_t* c, double w, double h) {
                // The same star filled, for the selected state.
                star(c, w / 2, h / 2 + 1, w * 0.46);
                fill(c, kAccent);
            } },
        { "分类", 25, 25, [](cairo_t* c, double w, double h) { grid(c, w, h, kLight, 1.5); } },
        { "分类-选中效果", 25, 25, [](cairo_t* c, double w, double h) { grid(c, w, h, kAccent, 2.5); } },
        { "直播", 25, 25, [](cairo_t* c, double w, double h) { television(c, w, h, kLight, 1.5); } },
        { "直播-选中效果", 25, 25, [](cairo_t* c, double w, double h) { television(c, w, h, kAccent, 2.5); } },
        { "搜索-图标", 15, 15,
            [](cairo_t* c, double w, double h) {
                // The circle reaches about 0.63 of the width along the diagonal, so the handle
                // starts just outside it at 0.64; one stroke draws both.
                cairo_arc(c, w * 0.42, h * 0.42, w * 0.3, 0, 2 * M_PI);
                cairo_move_to(c, w * 0.64, h * 0.64);
                cairo_line_to(c, w * 0.9, h * 0.9);
                stroke(c, kWhite, 1.6);
            } },
        { "搜索-清除按钮", 16, 16,
            [](cairo_t* c, double w, double h) {
                // The disc is filled first, so the white cross is stroked over it.
                cairo_arc(c, w / 2, h / 2, w / 2, 0, 2 * M_PI);
                fill(c, kGray);
                cairo_move_to(c, w * 0.33, h * 0.33);
                cairo_line_to(c, w * 0.67, h * 0.67);
                cairo_move_to(c, w * 0.67, h * 0.33);
                cairo_line_to(c, w * 0.33, h * 0.67);
                stroke(c, kWhite, 1.5);
            } },
        { "搜索-结果-返回按钮", 12, 20, [](cairo_t* c, double w, double h) { chevronLeft(c, w, h, kWhite, 2.2); } },
        { "全屏播放-返回按钮", 30, 30, [](cairo_t* c, double w, double h) { chevronLeft(c, w, h, kWhite, 2.5); } },
        { "全屏播放-选集列表", 30, 30,
            [](cairo_t* c, double w, double h) {
                // Each row has a long line plus a stub 0.02 wide, which the round caps turn into a
                // dot.
                for (double y : { 0.3, 0.5, 0.7 }) {
                    cairo_move_to(c, w * 0.38, h * y);
                    cairo_line_to(c, w * 0.8, h * y);
                    cairo_move_to(c, w * 0.22, h * y);
                    cairo_line_to(c, w * 0.24, h * y);
                }
                stroke(c, kWhite, 2.2);
            } },
        { "全屏播放-收藏按钮", 30, 30,
            [](cairo_t* c, double w, double h) {
                star(c, w / 2, h / 2 + 1, w * 0.36);
                stroke(c, kWhite, 1.8);
            } },
        { "全屏播放-收藏按钮-点击效果", 30, 30,
            [](cairo_t* c, double w, double h) {
                star(c, w / 2, h / 2 + 1, w * 0.36);
                fill(c, kGold);
            } },
        { "全屏播放-播放", 24, 24, [](cairo_t* c, double w, double h) { playTriangle(c, w, h, kWhite); } },
        { "全屏播放-暂停", 24, 24, [](cairo_t* c, double w, double h) { pauseBars(c, w, h, kWhite); } },
        { "全屏播放-播放进度按钮", 16, 16,
            [](cairo_t* c, double w, double h) {
                // A white disc with a smaller accent disc on top.
                cairo_arc(c, w / 2, h / 2, w * 0.42, 0, 2 * M_PI);
                fill(c, kWhite);
                cairo_arc(c, w / 2, h / 2, w * 0.2, 0, 2 * M_PI);
                fill(c, kAccent);
            } },
        { "影片-全屏播放", 24, 24,
            [](cairo_t* c, double w, double h) {
                // Each corner (x, y) draws a line of length l back to the corner and on along the
                // other axis, with dx and dy pointing inward. For the top left: (0.2,0.42) to
                // (0.2,0.2) to (0.42,0.2).
                double a = 0.2, b = 0.8, l = 0.22;
                for (auto [x, y, dx, dy] : std::vector<std::array<double, 4>> { { a, a, 1, 1 }, { b, a, -1, 1 },
                         { a, b, 1, -1 }, { b, b, -1, -1 } }) {
                    cairo_move_to(c, w * x, h * (y + dy * l));
                    cairo_line_to(c, w * x, h * y);
                    cairo_line_to(c, w * (x + dx * l), h * y);
                }
                stroke(c, kWhite, 2);
            } },
        { "全屏播放-下一曲", 24, 24,
            [](cairo_t* c, double w, double h) {
                polygon(c, { { w * 0.25, h * 0.22 }, { w * 0.65, h * 0.5 }, { w * 0.25, h * 0.78 } });
                fill(c, kWhite);
                // The bar starts just right of the triangle's tip at 0.65.
                cairo_rectangle(c, w * 0.66, h * 0.22, w * 0.1, h * 0.56);
                fill(c, kWhite);
            } },
        { "全屏播放-快进", 30, 30,
            [](cairo_t* c, double w, double h) {
                // Two triangles, one fill.
                polygon(c, { { w * 0.15, h * 0.25 }, { w * 0.5, h * 0.5 }, { w * 0.15, h * 0.75 } });
                polygon(c, { { w * 0.5, h * 0.25 }, { w * 0.85, h * 0.5 }, { w * 0.5, h * 0.75 } });
                fill(c, kWhite);
            } },
        { "全屏播放-快退", 30, 30,
            [](cairo_t* c, double w, double h) {
                // The same shape mirrored, pointing left.
                polygon(c, { { w * 0.85, h * 0.25 }, { w * 0.5, h * 0.5 }, { w * 0.85, h * 0.75 } });
                polygon(c, { { w * 0.5, h * 0.25 }, { w * 0.15, h * 0.5 }, { w * 0.5, h * 0.75 } });
                fill(c, kWhite);
            } },
        { "全屏播放-静音", 24, 24,
            [](cairo_t* c, double w, double h) {
                speaker(c, w, h, kWhite);
                // The cross sits right of the speaker's edge at 0.5.
                cairo_move_to(c, w * 0.62, h * 0.38);
                cairo_line_to(c, w * 0.86, h * 0.62);
                cairo_move_to(c, w * 0.86, h * 0.38);
                cairo_line_to(c, w * 0.62, h * 0.62);
                stroke(c, kWhite, 1.8);
            } },
        { "全屏播放-有声", 24, 24,
            [](cairo_t* c, double w, double h) {
                speaker(c, w, h, kWhite);
                // Arcs run from −45° to 45° around the centre. cairo_new_sub_path between them
                // stops a line joining the end of the first to the start of the second.
                cairo_arc(c, w * 0.5, h * 0.5, w * 0.18, -M_PI / 4, M_PI / 4);
                cairo_new_sub_path(c);
                cairo_arc(c, w * 0.5, h * 0.5, w * 0.32, -M_PI / 4, M_PI / 4);
                stroke(c, kWhite, 1.8);
            } },
        { "更多-屏幕亮度-大", 30, 30,
            [](cairo_t* c, double w, double h) {
                // A disc of radius 0.18 and eight rays from 0.28 to 0.4 of the size.
                cairo_arc(c, w / 2, h / 2, w * 0.18, 0, 2 * M_PI);
                fill(c, kWhite);
                for (int i = 0; i < 8; ++i) {
                    double angle = i * M_PI / 4;
                    cairo_move_to(c, w / 2 + w * 0.28 * std::cos(angle), h / 2 + h * 0.28 * std::sin(angle));
                    cairo_line_to(c, w / 2 + w * 0.4 * std::cos(angle), h / 2 + h * 0.4 * std::sin(angle));
                }
                stroke(c, kWhite, 2);
            } },
        { "全屏播放-集数框-选中下载", 50, 50,
            [](cairo_t* c, double w, double h) {
                // Insetting by 1 keeps the 1.5-wide border inside the 50×50 picture. A 22-point
                // triangle fills the bottom-right corner, with the arrow drawn over it 7 points
                // from the right edge.
                roundedRect(c, 1, 1, w - 2, h - 2, 4);
                stroke(c, kAccent, 1.5);
                polygon(c, { { w, h - 22 }, { w, h }, { w - 22, h } });
                fill(c, kAccent);
                downArrow(c, w - 7, h - 15, h - 4, 3, kWhite, 1.4);
            } },
        { "影片-底部收藏", 20, 20,
            [](cairo_t* c, double w, double h) {
                star(c, w / 2, h / 2 + 1, w * 0.42);
                stroke(c, kGray, 1.5);
            } },
        { "影片-底部缓存", 20, 20,
            [](cairo_t* c, double w, double h) {
                // An arrow dropping onto a flat tray line at 88% of the height.
                downArrow(c, w / 2, h * 0.12, h * 0.68, w * 0.22, kGray, 1.6);
                cairo_move_to(c, w * 0.15, h * 0.88);
                cairo_line_to(c, w * 0.85, h * 0.88);
                stroke(c, kGray, 1.6);
            } },
        { "央视内容页", 150, 100, placeholder },
        { "默认加载", 100, 140, placeholder },
        { "默认加载图", 320, 150, placeholder },
        { "最近-删除", 20, 20,
            [](cairo_t* c, double w, double h) {
                // The lid and handle are stroked first, then the trapezoid body separately.
                cairo_move_to(c, w * 0.15, h * 0.25);
                cairo_line_to(c, w * 0.85, h * 0.25);
                cairo_move_to(c, w * 0.4, h * 0.12);
                cairo_line_to(c, w * 0.6, h * 0.12);
                stroke(c, kWhite, 1.6);
                polygon(c,
                    { { w * 0.25, h * 0.32 }, { w * 0.75, h * 0.32 }, { w * 0.7, h * 0.9 }, { w * 0.3, h * 0.9 } });
                stroke(c, kWhite, 1.6);
            } },
        { "最近-离线缓存(等待）", 30, 30,
            [](cairo_t* c, double w, double h) { clockFace(c, w / 2, h / 2, w * 0.4, kAccent, 1.8); } },
        { "最近-离线缓存（下载）", 30, 30,
            [](cairo_t* c, double w, double h) {
                // A ring with a down arrow inside.
                cairo_arc(c, w / 2, h / 2, w * 0.4, 0, 2 * M_PI);
                stroke(c, kAccent, 1.8);
                downArrow(c, w / 2, h * 0.28, h * 0.7, w * 0.14, kAccent, 1.8);
            } },
        { "最近-离线缓存（暂停）", 30, 30,
            [](cairo_t* c, double w, double h) {
                cairo_arc(c, w / 2, h / 2, w * 0.4, 0, 2 * M_PI);
                stroke(c, kAccent, 1.8);
                // Two vertical pause lines inside the ring.
                cairo_move_to(c, w * 0.42, h * 0.35);
                cairo_line_to(c, w * 0.42, h * 0.65);
                cairo_move_to(c, w * 0.58, h * 0.35);
                cairo_line_to(c, w * 0.58, h * 0.65);
                stroke(c, kAccent, 2);
            } },
        { "最近-观看记录-初始状态背景图", 160, 160,
            [](cairo_t* c, double w, double) {
                // Absolute coordinates in a 160-point square: the clock of radius 40 at y 60 ends
                // at 100, and the text starts below it at 118.
                clockFace(c, w / 2, 60, 40, kLight, 4);
                text(c, "暂无观看记录", 15, false, 0, 118, w, kGray);
            } },
        { "观看记录", 40, 40,
            [](cairo_t* c, double w, double h) { clockFace(c, w / 2, h / 2, w * 0.38, kAccent, 2.2); } },
        { "下载记录", 40, 40,
            [](cairo_t* c, double w, double h) {
                // An arrow dropping into an open tray whose sides rise from 82% to 62% of the
                // height.
                downArrow(c, w / 2, h * 0.15, h * 0.62, w * 0.17, kAccent, 2.2);
                cairo_move_to(c, w * 0.18, h * 0.62);
                cairo_line_to(c, w * 0.18, h * 0.82);
                cairo_line_to(c, w * 0.82, h * 0.82);
                cairo_line_to(c, w * 0.82, h * 0.62);
                stroke(c, kAccent, 2.2);
            } },
        { "我的-我的收藏", 40, 40,
            [](cairo_t* c, double w, double h) {
                star(c, w / 2, h / 2 + 1, w * 0.4);
                stroke(c, kAccent, 2.2);
            } },
        { "我的-系统消息", 40, 40,
            [](cairo_t* c, double w, double h) {
                // The envelope outline and its flap V are drawn in one stroke.
                roundedRect(c, w * 0.14, h * 0.25, w * 0.72, h * 0.5, 3);
                cairo_move_to(c, w * 0.16, h * 0.28);
                cairo_line_to(c, w * 0.5, h * 0.52);
                cairo_line_to(c, w * 0.84, h * 0.28);
                stroke(c, kAccent, 2.2);
            } },
        { "我的-设置", 40, 40, [](cairo_t* c, double w, double h) { gear(c, w / 2, h / 2, w * 0.38, kAccent, 2.2); } },
    };
}

} // namespace

int main(int argc, char** argv)
{
    // Anything other than exactly one argument prints usage and exits with 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    std::filesystem::path folder = argv[1];
    // Creates nested folders as needed and succeeds when the folder already exists.
    std::filesystem::create_directories(folder);
    // The 2 matches the @2x file suffix; every picture is drawn in points and enlarged by this
    // factor.
    constexpr double scale = 2;
    for (const Picture& picture : pictures()) {
        // A 22×16 picture gives 44×32 pixels; fractional sizes would round to the nearest pixel.
        int width = static_cast<int>(std::lround(picture.width * scale));
        int height = static_cast<int>(std::lround(picture.height * scale));
        // A new ARGB32 surface starts fully transparent, so undrawn areas stay transparent in the
        // PNG.
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* c = cairo_create(surface);
        // Scaling before drawing lets every draw function work in points.
        cairo_scale(c, scale, scale);
        picture.draw(c, picture.width, picture.height);
        // The surface outlives the context through main's own reference, so it can still be
        // written.
        cairo_destroy(c);
        auto path = folder / (std::string(picture.name) + "@2x.png");
        // A failed write stops the run with 1; files already written stay in the folder.
        if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            cairo_surface_destroy(surface);
            return 1;
        }
        cairo_surface_destroy(surface);
    }
    return 0;
}
