#pragma once

// The slot behind a seam: the installed implementation (not owned), else a default one created on
// first use and never destroyed, like the service instances.
template <class Interface, class Default>
class Seam
{
public:
    static Interface &instance()
    {
        if (Interface *current = installed())
            return *current;
        static Default *fallback = new Default;
        return *fallback;
    }

    static void install(Interface *implementation) { installed() = implementation; }

private:
    static Interface *&installed()
    {
        static Interface *current = nullptr;
        return current;
    }
};
