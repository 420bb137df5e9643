#pragma once

#include <QObject>

namespace korvo {

// The size of the whole app area, recorded by the root on every layout. The layout switch and
// the screen-relative sizes of older screens read it, never the size of their own place.
class WindowMetrics : public QObject {
    Q_OBJECT
public:
    WindowMetrics() = default;

    // The registry's; a process without one (the customer display) keeps its own.
    static WindowMetrics &current();

    void record(double width, double height, double devicePixelRatio = 1.0);
    double width() const { return m_width; }
    double height() const { return m_height; }
    double devicePixelRatio() const { return m_ratio; }
    bool isLandscape() const { return m_width > m_height; }
    // Portrait narrower than 600 or landscape lower than 600.
    bool isPhoneSized() const;
    // Desktop layout: not phone-sized and wider than 1000.
    bool isDesktop() const;

    // Older screens' size rule: |n × log2(W × H × ratio) / 18|.
    double screenRelative(double n) const;

    static bool isPhoneSized(double width, double height);
    static bool isDesktop(double width, double height);

Q_SIGNALS:
    void changed();

private:
    double m_width = 1280;
    double m_height = 800;
    double m_ratio = 1.0;
};

} // namespace korvo
