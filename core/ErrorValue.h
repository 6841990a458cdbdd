#pragma once

#include <QMetaType>
#include <QString>

#include <exception>

namespace tevra {

// A caught error carried as a value: what kind of thing was thrown and its
// text form. The log store files program faults and recoverable exceptions
// apart; crash reports carry the type and the text.
struct ErrorValue {
    enum class Category {
        ProgramFault, // a bug: logic_error, bad_cast, out_of_range, bad_variant_access...
        Exception,    // recoverable: format, I/O, time-out, protocol, runtime_error...
        Other,        // a bare text (fromText, a thrown std::string or C string) or anything else thrown
    };

    Category category = Category::Other;
    QString typeName; // e.g. "std::out_of_range", "tevra::FormatError", "QString" (fromText)
    QString text;     // the value's text form, e.g. "Exception: Connection refused"

    // Classifies the exception currently being handled; call only inside a
    // catch block (it rethrows std::current_exception() internally).
    static ErrorValue fromCurrentException();
    static ErrorValue fromException(const std::exception_ptr &error);
    static ErrorValue fromText(const QString &text);

    friend bool operator==(const ErrorValue &, const ErrorValue &) = default;
};

} // namespace tevra

Q_DECLARE_METATYPE(tevra::ErrorValue)
