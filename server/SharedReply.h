#pragma once
#include <memory>

#include "sys/JsonFwd.h"

// Inside a success closure of a BMNetWorkBase request, on the main loop: the reply the closure was
// handed, shared rather than copied, so a closure that passes a long reply on to another queue
// leaves the main loop at once. Any other value (or outside such a closure) comes back as a copy.
std::shared_ptr<const sys::Json> sharedReply(const sys::Json& reply);
