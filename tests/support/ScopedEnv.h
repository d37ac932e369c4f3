#pragma once
// Sets an environment variable (or removes it, for a null value) for as
// long as the object lives, then puts the old value back.

#include <stdlib.h>

#include <string>

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = ::getenv(name)) old_ = old, hadOld_ = true;
        ok_ = (value ? ::setenv(name, value, 1) : ::unsetenv(name)) == 0;
    }
    ~ScopedEnv() {
        if (hadOld_) ::setenv(name_, old_.c_str(), 1);
        else ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    // Whether the variable could be set.
    bool Ok() const { return ok_; }

private:
    const char* name_;
    std::string old_;
    bool hadOld_ = false;
    bool ok_ = false;
};
