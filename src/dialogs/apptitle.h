#pragma once

#include <QString>

// The application name as a group box title: " Plumbo ". The toolkit derives the name from the
// executable's file name, which keeps the ".scr" suffix outside Windows; it is dropped here.
QString applicationTitle();
