// A straight line drawn on the window's background, below the grids.
#pragma once

#include <QWidget>

namespace mokuji {

class Line_Control : public QWidget {
    Q_OBJECT
public:
    Line_Control(QWidget *parent, qint32 color, int thickness_pixels);

    // The end point's X coordinate, in twips; the line starts at (0, 0).
    int X2() const { return x2_; }
    void setX2(int twips);
    qint32 BorderColor() const { return color_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qint32 color_;
    int thickness_;
    int x2_ = 0;
};

} // namespace mokuji
