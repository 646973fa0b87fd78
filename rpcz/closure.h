#pragma once

#include <functional>
#include <tuple>
#include <utility>

namespace rpcz
{
/** A piece of work handed between threads: a bound function that `run` calls.
    A one-shot closure deletes itself after running; a permanent one is deleted by its owner. */
class closure
{
public:
    virtual ~closure() = default;

    /** Calls the bound function (and, for a one-shot closure, then deletes this object). */
    virtual void run() = 0;
};

namespace internal
{
/** A closure over any callable and bound arguments; the one-shot flag decides who deletes it. */
template <typename Function, typename... Args>
class function_closure final : public closure
{
public:
    function_closure (bool one_shot, Function function, Args... args)
        : one_shot_ (one_shot), function_ (std::move (function)), args_ (std::move (args)...)
    {
    }

    void run() override
    {
        if (! one_shot_)
        {
            std::apply (function_, args_);
            return;
        }
        // Deleted even when the function throws, so a failing one-shot closure does not leak.
        struct deleter
        {
            function_closure* self;
            ~deleter() { delete self; }
        } guard { this };
        std::apply (function_, args_);
    }

private:
    bool one_shot_;
    Function function_;
    std::tuple<Args...> args_;
};

/** Binds a member function to its object (and arguments) as one callable. */
template <typename Class, typename Method>
struct bound_method
{
    Class* object;
    Method method;

    template <typename... Args>
    void operator() (Args&&... args) const
    {
        (object->*method) (std::forward<Args> (args)...);
    }
};
} // namespace internal

/** A one-shot closure calling `function (args...)` once and then deleting itself. */
template <typename Function, typename... Args>
closure* new_callback (Function function, Args... args)
{
    return new internal::function_closure<Function, Args...> (true, std::move (function), std::move (args)...);
}

/** A one-shot closure calling `(object->*method) (args...)`. */
template <typename Class, typename Result, typename... Params, typename... Args>
closure* new_callback (Class* object, Result (Class::*method) (Params...), Args... args)
{
    using bound = internal::bound_method<Class, Result (Class::*) (Params...)>;
    return new internal::function_closure<bound, Args...> (true, bound { object, method }, std::move (args)...);
}

/** A permanent closure calling `function (args...)` on every run; its owner deletes it. */
template <typename Function, typename... Args>
closure* new_permanent_callback (Function function, Args... args)
{
    return new internal::function_closure<Function, Args...> (false, std::move (function), std::move (args)...);
}

/** A permanent closure calling `(object->*method) (args...)` on every run. */
template <typename Class, typename Result, typename... Params, typename... Args>
closure* new_permanent_callback (Class* object, Result (Class::*method) (Params...), Args... args)
{
    using bound = internal::bound_method<Class, Result (Class::*) (Params...)>;
    return new internal::function_closure<bound, Args...> (false, bound { object, method }, std::move (args)...);
}
} // namespace rpcz
