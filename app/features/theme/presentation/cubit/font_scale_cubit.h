#pragma once

#include "core/theme/font_scale.h"

#include <QObject>
#include <qcoro/qcorotask.h>

namespace korvo {

class PreferenceStore;
struct Appearance;

// Holds the text size; its first state is the stored "font_scale", right from the first frame.
class FontScaleCubit : public QObject {
    Q_OBJECT
public:
    FontScaleCubit(PreferenceStore &store, Appearance &appearance, QObject *parent = nullptr);

    FontScale state() const { return m_state; }
    // Emits the new size, then stores it and waits for the store to take the write.
    QCoro::Task<bool> setScale(FontScale scale);
    void close() { m_closed = true; }

Q_SIGNALS:
    void stateChanged(korvo::FontScale scale);

private:
    PreferenceStore &m_store;
    Appearance &m_appearance;
    FontScale m_state;
    bool m_closed = false;
};

} // namespace korvo
