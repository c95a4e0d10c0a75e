#include "TolvanSymbols/packs/ShellFramework.h"

#include <gtest/gtest.h>

#include "TolvanSymbols/packs/LanguagePack.h"

namespace tolvan {
namespace {

// The programs of a "#!" line come from the script pack's row; each is
// taken by path and through env, and nothing else is.
TEST(ShellFramework, HashBangLinesOfTheRowsProgramsOnly) {
    const struct {
        const char* head;
        bool script;
    } cases[] = {
        {"#!/bin/sh\n", true},          {"#!/bin/bash\n", true},
        {"#!/usr/bin/env zsh\n", true}, {"#!/bin/ksh\n", true},
        {"#!/bin/mksh\n", true},        {"#!/bin/dash\n", true},
        {"#!/bin/ash\r\n", true},       {"#!/usr/bin/env -S FOO=1 bats\n", true},
        {"#! /bin/sh -e\n", true},      {"#!/usr/bin/env python3\n", false},
        {"#!/usr/bin/fish\n", false},   {"#!/bin/shell\n", false},
        {"# /bin/sh\n", false},         {"#!\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head);
        EXPECT_EQ(ShellFramework::namesShell(c.head), c.script);
    }
    const LanguagePack* pack = ShellFramework::scriptPack();
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->id, "bash");
}

}  // namespace
}  // namespace tolvan
