#include "framework/load_failure.hpp"

namespace tela {

FailureNotice failure_notice(LoadError error) {
    switch (error) {
    case LoadError::TlsRefused:
        return FailureNotice::Unsafe;
    // Not failures of the page: another load took its place, or nothing was meant to load.
    case LoadError::Cancelled:
    case LoadError::Refused:
    // A link the web view cannot show (a download, another program's scheme): the page stays.
    case LoadError::CannotShow:
        return FailureNotice::None;
    case LoadError::ConnectionRefused:
    case LoadError::ConnectionLost:
    case LoadError::HostNotFound:
    case LoadError::NetworkUnreachable:
    case LoadError::TimedOut:
    case LoadError::OtherNetwork:
    case LoadError::Abandoned:
    // Unknown to us: a way to try again beats a window left empty.
    case LoadError::Other:
        break;
    }
    return FailureNotice::Unreachable;
}

bool try_again_at_once(LoadError error, bool again) {
    return error == LoadError::Abandoned && !again;
}

std::string_view failure_text(FailureNotice notice) {
    switch (notice) {
    case FailureNotice::Unreachable:
        return "No se pudo abrir la página. Revisa tu conexión a internet.\n"
               "Se volverá a intentar automáticamente.";
    case FailureNotice::Unsafe:
        return "No se pudo abrir la página porque la conexión no es segura.\n"
               "Revisa tu conexión a internet e inténtalo de nuevo.";
    case FailureNotice::None:
        break;
    }
    return {};
}

bool retry_now(RetryReason reason, bool loading,
               std::chrono::steady_clock::duration since_failure) {
    if (loading)
        return false;
    return reason != RetryReason::Timer || since_failure >= retry_interval;
}

} // namespace tela
