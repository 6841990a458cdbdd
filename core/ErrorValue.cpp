/*
 * Turns a thrown exception into an ErrorValue with a category, a type name and a text. The catch
 * chain in fromCurrentException() does the sorting, and fromException() reaches it by rethrowing a
 * stored exception inside a try block of its own. The type name is read from the exception being
 * handled, so make() works only while a handler is active.
 */
#include "core/ErrorValue.h"

#include <any>
#include <functional>
#include <future>
#include <new>
#include <optional>
#include <stdexcept>
#include <typeinfo>
#include <variant>

#include <nlohmann/json.hpp>

#if defined(__GLIBC__) || defined(__APPLE__)
#include <cxxabi.h>
#define TEVRA_HAVE_CXXABI 1
#endif

namespace tevra {

namespace {

QString currentExceptionTypeName()
{
#ifdef TEVRA_HAVE_CXXABI
    // Gives null when no exception is being handled or a foreign one is, and the result is then
    // "unknown".
    if (const std::type_info *type = abi::__cxa_current_exception_type()) {
        int status = 0;
        char *name = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
        QString result = QString::fromUtf8(status == 0 && name ? name : type->name());
        // The demangler allocates its result with malloc, so it is freed here, after QString has
        // copied it. Freeing null after a failed demangling is harmless.
        std::free(name);
        return result;
    }
#endif
    return QStringLiteral("unknown");
}

ErrorValue make(ErrorValue::Category category, QString text)
{
    return ErrorValue{category, currentExceptionTypeName(), std::move(text)};
}

} // namespace

ErrorValue ErrorValue::fromCurrentException()
{
    using enum Category;
    try {
        // Rethrows the exception being handled so that the clauses below can sort it by type. With
        // none active, this ends the program through std::terminate.
        throw;
    }
    // Programming errors: a broken assumption in our own code.
    catch (const nlohmann::json::parse_error &e) {
        // Malformed JSON is bad input, not a bug. This clause must stay ahead of json::exception,
        // its base class, which would otherwise file it as a ProgramFault.
        return make(Exception, QString::fromUtf8(e.what()));
    } catch (const nlohmann::json::exception &e) {
        return make(ProgramFault, QString::fromUtf8(e.what()));
    } catch (const std::logic_error &e) { // out_of_range, invalid_argument, domain_error, length_error, future_error
        return make(ProgramFault, QString::fromUtf8(e.what()));
    } catch (const std::bad_cast &e) { // also bad_any_cast
        return make(ProgramFault, QString::fromUtf8(e.what()));
    } catch (const std::bad_typeid &e) {
        return make(ProgramFault, QString::fromUtf8(e.what()));
    } catch (const std::bad_variant_access &e) {
        // This type and the next ones derive straight from std::exception, so without their own
        // clauses they would count as recoverable.
        return make(ProgramFault, QString::fromUtf8(e.what()));
    } catch (const std::bad_optional_access &e) {
        return make(ProgramFault, QString::fromUtf8(e.what()));
    } catch (const std::bad_function_call &e) {
        return make(ProgramFault, QString::fromUtf8(e.what()));
    } catch (const std::bad_alloc &e) {
        return make(ProgramFault, QString::fromUtf8(e.what()));
    }
    // Everything else derived from std::exception is a recoverable failure
    // (runtime_error and its kin: format, I/O, time-out, protocol).
    catch (const std::exception &e) {
        return make(Exception, QString::fromUtf8(e.what()));
    }
    // Texts thrown as errors.
    catch (const std::string &text) {
        return make(Other, QString::fromStdString(text));
    } catch (const char *text) {
        return make(Other, QString::fromUtf8(text));
    } catch (...) {
        // Where the type name is available, a thrown int gives "Unknown error (int)".
        return make(Other, QStringLiteral("Unknown error (%1)").arg(currentExceptionTypeName()));
    }
}

ErrorValue ErrorValue::fromException(const std::exception_ptr &error)
{
    // Rethrowing a null exception_ptr is undefined, so null becomes a plain text of category
    // Other.
    if (!error)
        return fromText(QStringLiteral("null"));
    try {
        std::rethrow_exception(error);
    } catch (...) {
        return fromCurrentException();
    }
}

ErrorValue ErrorValue::fromText(const QString &text)
{
    return ErrorValue{Category::Other, QStringLiteral("QString"), text};
}

} // namespace tevra
