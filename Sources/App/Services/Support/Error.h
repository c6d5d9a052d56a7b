#pragma once

#include <QString>
#include <optional>
#include <utility>
#include <variant>

// Errors travel as values. Errors the app makes itself have an empty domain and
// the code 123; errors from elsewhere keep their own domain and code.
struct Error
{
    QString domain;
    int code = 0;
    QString description;

    static Error app(const QString &description) { return Error{QString(), 123, description}; }
    friend bool operator==(const Error &, const Error &) = default;
};

// A value or the error that prevented it.
template <typename T>
class Result
{
public:
    Result(T value) : m_data(std::move(value)) {}   // NOLINT(google-explicit-constructor)
    Result(Error error) : m_data(std::move(error)) {} // NOLINT(google-explicit-constructor)

    [[nodiscard]] bool ok() const { return std::holds_alternative<T>(m_data); }
    explicit operator bool() const { return ok(); }
    [[nodiscard]] const T &value() const { return std::get<T>(m_data); }
    [[nodiscard]] T &value() { return std::get<T>(m_data); }
    [[nodiscard]] const Error &error() const { return std::get<Error>(m_data); }

private:
    std::variant<T, Error> m_data;
};
