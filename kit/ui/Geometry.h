#pragma once

namespace kit {

// Points, sizes, rectangles and edge insets in points (the unit the pages are laid out in;
// the screen draws two pixels per point). Rectangles: a point on
// the right or bottom edge lies outside, and a negative size is read from its far corner.

struct Point {
    double x { 0 };
    double y { 0 };

    friend bool operator==(const Point&, const Point&) = default;
    Point operator+(Point other) const { return { x + other.x, y + other.y }; }
    Point operator-(Point other) const { return { x - other.x, y - other.y }; }
    Point operator*(double factor) const { return { x * factor, y * factor }; }
};

struct Size {
    double width { 0 };
    double height { 0 };

    friend bool operator==(const Size&, const Size&) = default;
    bool isEmpty() const { return width <= 0 || height <= 0; }
    Size operator*(double factor) const { return { width * factor, height * factor }; }
};

struct EdgeInsets {
    double top { 0 };
    double left { 0 };
    double bottom { 0 };
    double right { 0 };

    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(Point o, Size s)
        : origin(o)
        , size(s)
    {
    }
    Rect(double x, double y, double width, double height)
        : origin { x, y }
        , size { width, height }
    {
    }

    friend bool operator==(const Rect&, const Rect&) = default;

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    double minX() const;
    double minY() const;
    double maxX() const;
    double maxY() const;
    double midX() const { return (minX() + maxX()) / 2; }
    double midY() const { return (minY() + maxY()) / 2; }
    Point center() const { return { midX(), midY() }; }

    bool isEmpty() const { return size.width == 0 || size.height == 0; }
    bool contains(Point point) const;
    bool intersects(const Rect& other) const;
    // The same area with a non-negative size.
    Rect standardized() const;
    Rect intersection(const Rect& other) const;
    Rect united(const Rect& other) const;
    Rect offsetBy(double dx, double dy) const;
    Rect insetBy(double dx, double dy) const;
    // Positive insets shrink the rectangle, negative ones grow it.
    Rect inset(const EdgeInsets& insets) const;
};

} // namespace kit
