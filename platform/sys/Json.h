#pragma once
#include <nlohmann/json.hpp>

#include "sys/JsonFwd.h"
