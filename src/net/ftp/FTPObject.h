#pragma once

// Common base of actions and sequences, so that one reference can carry
// either kind of unit of work.

#include <memory>

class FTPObject
{
public:
    virtual ~FTPObject() = default;
};

using FTPObjectPtr = std::shared_ptr<FTPObject>;
