#pragma once

namespace nestovo {

/// Which `T` is in force on this thread: the one given to the innermost live route, or none.
/// Several programs (or a test's capture) can share a process this way, each with its own `T`
/// while it runs its code, where one process-wide `T` would mix them up.
///
/// Usage:
/// \code
/// const Console::Sink mine = [](std::string_view line) { /* keep it */ };
/// {
///     const Console::Route route(mine);  // lines written on this thread now go to `mine`
///     Console::line("kept");
/// }                                       // and back to where they went before
/// \endcode
/// A route made with an empty `T` (one that converts to false) leaves the one in force, so a
/// caller that has nothing of its own passes on what surrounds it. When a route ends, what was in
/// force when it began is in force again: routes end in the reverse order they began, as scoped
/// objects do. The `T` given must outlive its route.
template <class T>
class ThreadRoute {
public:
    explicit ThreadRoute(const T& value) : previous_(current_) {
        if (value) current_ = &value;
    }
    /// A temporary would be gone before the route ends.
    explicit ThreadRoute(const T&&) = delete;
    ~ThreadRoute() { current_ = previous_; }
    ThreadRoute(const ThreadRoute&) = delete;
    ThreadRoute& operator=(const ThreadRoute&) = delete;

    /// The `T` in force on this thread, or nullptr when no route gives one.
    static const T* current() { return current_; }

private:
    inline static thread_local const T* current_ = nullptr;
    const T* previous_;
};

}  // namespace nestovo
