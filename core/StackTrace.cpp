/*
 * Walks the calling thread's stack and turns the return addresses into lines of text through the
 * dynamic linker and the C++ demangler, or gives an empty string where the build has neither.
 */
#include "core/StackTrace.h"

#include <QStringList>

#include <cstdlib>
#include <memory>

#if defined(__GLIBC__) || defined(__APPLE__)
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#define TEVRA_HAVE_EXECINFO 1
#endif

namespace tevra {

#ifdef TEVRA_HAVE_EXECINFO
namespace {

QString demangled(const char *symbol)
{
    int status = 0;
    // The demangler allocates with malloc, so free() releases the result; a name it rejects is
    // kept as it is.
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(symbol, nullptr, nullptr, &status), &std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : symbol);
}

QString describeFrame(void *address)
{
    Dl_info info{};
    if (dladdr(address, &info) == 0)
        return QStringLiteral("0x%1").arg(quintptr(address), 0, 16);
    const QString module = info.dli_fname ? QString::fromUtf8(info.dli_fname).section(u'/', -1) : QStringLiteral("?");
    if (!info.dli_sname)
        return QStringLiteral("0x%1 in %2").arg(quintptr(address), 0, 16).arg(module);
    // Distance into the function: address 0x1040 in a symbol at 0x1000 gives + 0x40.
    const auto offset = quintptr(address) - quintptr(info.dli_saddr);
    return QStringLiteral("%1 + 0x%2 in %3").arg(demangled(info.dli_sname)).arg(offset, 0, 16).arg(module);
}

} // namespace
#endif

// With skipFrames 1 the first line is frames[2], still numbered #0.
QString captureStackTrace(int skipFrames)
{
#ifdef TEVRA_HAVE_EXECINFO
    constexpr int kMaxFrames = 64;
    void *frames[kMaxFrames];
    // Deeper stacks are cut at 64 frames, the innermost ones being kept.
    const int count = backtrace(frames, kMaxFrames);
    QStringList lines;
    // Frame 0 is this function.
    for (int i = 1 + skipFrames, n = 0; i < count; ++i, ++n)
        lines << QStringLiteral("#%1 %2").arg(n).arg(describeFrame(frames[i]));
    return lines.join(u'\n');
#else
    Q_UNUSED(skipFrames);
    return {};
#endif
}

} // namespace tevra
