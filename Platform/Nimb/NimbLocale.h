#pragma once

/// Makes Qt treat file names and arguments as UTF-8 whatever the locale, so that Chinese names work under LANG=C.
/// A program calls it once, before it makes its application object.
void useUtf8FileNames();
