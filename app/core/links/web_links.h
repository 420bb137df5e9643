#pragma once

#include <QString>

namespace korvo {
class PreferenceStore;

// The addresses of the product's web pages in the user's language: English and French pages
// live under "/en" and "/fr", every other language uses the site's root.
class WebLinks {
public:
    // The setting naming the site's base address (a deployment setting; tests use loopback).
    static inline const QString settingKey = QStringLiteral("web_links_base_url");
    static QString defaultBase();

    explicit WebLinks(QString base);
    // The setting when it holds an https address (or http towards loopback), else the default.
    static WebLinks fromSettings(const PreferenceStore &settings);

    QString home(const QString &localeTag) const;
    QString terms(const QString &localeTag) const;
    QString privacy(const QString &localeTag) const;

private:
    QString page(const QString &localeTag, const QString &name) const;
    QString m_base;
};

} // namespace korvo
