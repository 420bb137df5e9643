#pragma once

#include <QObject>
#include <QPalette>

class QVariantAnimation;

namespace korvo::korvo_ui {

// Each colour of every group and role of `from` moved the fraction `t` (0..1) towards `to`,
// channel by channel.
QPalette blendPalettes(const QPalette &from, const QPalette &to, double t);

// Moves the application's stock palette to a new one over 200 ms, linearly, as the theme
// changes; a change during a running move starts from the colours shown at that moment.
class PaletteTransition : public QObject {
    Q_OBJECT
public:
    static constexpr int kDurationMs = 200;

    explicit PaletteTransition(QObject *parent = nullptr);
    void animateTo(const QPalette &target);
    bool isRunning() const;

private:
    QVariantAnimation *m_animation;
    QPalette m_from;
    QPalette m_to;
};

} // namespace korvo::korvo_ui
