/*
 * Declares the functions that the command table points to; each takes the parsed arguments and
 * returns an exit status.
 */
#pragma once

#include "CommandLine.h"

ExitStatus pack(const Arguments& arguments);
ExitStatus dump(const Arguments& arguments);

ExitStatus generate(const Arguments& arguments);
ExitStatus compare(const Arguments& arguments);
ExitStatus upgrade(const Arguments& arguments);

ExitStatus deleteRows(const Arguments& arguments);
ExitStatus exportUnit(const Arguments& arguments);

ExitStatus show(const Arguments& arguments);
