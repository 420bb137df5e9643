#pragma once

#include <QString>

namespace korvo::db {

// An index of the schema: its name and the CREATE INDEX text, issued unchanged.
struct IndexDef {
    QString name;
    QString createSql;
};

} // namespace korvo::db

// Declares an accessor for one index declaration, made on first use.
#define KORVO_INDEX(getter, name, sql)                                                                       \
    inline const ::korvo::db::IndexDef &getter()                                                             \
    {                                                                                                        \
        static const ::korvo::db::IndexDef index { QStringLiteral(name), QStringLiteral(sql) };              \
        return index;                                                                                        \
    }
