/*
 * Rethrows the exception in flight to sort it by type; with none in flight, the bare throw ends
 * the process.
 */
#include "QuillException.h"

#include "VelaTypes.h"

QString currentFailureText()
{
    try {
        throw;
    } catch (const NimbException& exception) {
        return exception.message();
    } catch (const VelaException& exception) {
        return exception.message();
    } catch (const std::exception& exception) {
        return QString::fromUtf8(exception.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}
