// The main program zyl (Start.h).
//
//   zyl                 started by the user: the main window and its start-up
//   zyl --automation    started by the session bus for another program: serves
//                       "zyl.Application" without a window of its own

#include "Start.h"

int main(int argc, char** argv) { return Start::Main(argc, argv); }
