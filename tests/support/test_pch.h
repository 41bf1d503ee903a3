// Precompiled header of the test programs: the application's common headers
// plus GoogleTest and QTest.
#pragma once
#ifdef __cplusplus
#include "platform/pch.h"

#include <QtTest/QTest>
#include <gtest/gtest.h>
#endif
