#pragma once

#include "db/error.h"

#include <QtGlobal>

#include <exception>
#include <functional>
#include <stdexcept>
#include <utility>

class QWidget;

namespace ui {

// The toolkit's silent abort: a window throws it to stop an action after it has told the user
// why (or when nothing needs saying). It is dropped without any message.
using Abort = db::Abort;

// The application's exception handling. Every event handler of the module's windows runs inside
// guard(), so that nothing throws through Qt's event loop: an exception that escapes the handler
// goes to the installed handler, which by default shows the toolkit's standard error message.
class ApplicationErrors {
public:
    using Handler = std::function<void(const std::exception&)>;

    // Installs HANDLER as the application's exception handler; an empty one restores the default.
    static void setHandler(Handler handler);
    static void handle(const std::exception& error);

    // How many event handlers have failed so far, silent aborts included. Whoever sets off other
    // handlers (a focus change runs a field's exit handler) compares it before and after to learn
    // whether one of them failed, since their exceptions never reach it.
    static quint64 failureCount();
    static void noteFailure();
};

// Runs ACTION as an event handler: a silent abort ends it quietly, any other exception reaches
// the application's exception handler.
template <typename Action> void guard(Action&& action)
{
    try {
        std::forward<Action>(action)();
    } catch (const Abort&) {
        ApplicationErrors::noteFailure();
    } catch (const std::exception& error) {
        ApplicationErrors::handle(error);
    } catch (...) {
        ApplicationErrors::handle(std::runtime_error("unknown error"));
    }
}

// A slot that runs a member handler of RECEIVER inside guard(), for connect().
template <typename Receiver, typename... Arguments>
auto guarded(Receiver* receiver, void (Receiver::*handler)(Arguments...))
{
    return
        [receiver, handler](Arguments... arguments) { guard([&] { (receiver->*handler)(arguments...); }); };
}

} // namespace ui
