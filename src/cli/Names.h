#pragma once
// Names of files inside an image as given on the command line: the PC form ("menu.com", made
// into the directory name as insertion makes it) or the exact 11 characters ("MENU    COM").
#include <string>

#include "image/Car.h"

CCARFile* FindByArgument(const CCAR& car, const std::string& argument);
// The name to hand insertion (whose naming rule reads PC names): the argument itself in PC
// form, and for the exact 11 characters the PC name that the rule turns back into them.
std::string InsertionName(const std::string& argument);
// The name as the messages show it, quoted so that its blanks can be seen.
std::string Quoted(const std::string& name);
