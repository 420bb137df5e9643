#pragma once

namespace korvo::db {

class AppDatabase;
class Connection;

// Base of the data-access objects: each holds only its database and runs its statements,
// synchronously, on that database's connection. Use them only inside a block the database
// runs on its worker thread (`db.run` / `db.transaction`); `connection()` asserts it.
class Dao {
public:
    explicit Dao(AppDatabase &db)
        : m_db(db)
    {
    }
    virtual ~Dao() = default;
    Dao(const Dao &) = delete;
    Dao &operator=(const Dao &) = delete;

    AppDatabase &attachedDatabase() const { return m_db; }

protected:
    Connection &connection() const;
    AppDatabase &db() const { return m_db; }

private:
    AppDatabase &m_db;
};

} // namespace korvo::db
