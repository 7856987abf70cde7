// The creators of the 25 creatable classes, for the program and the tests that need the
// screens, the interface widgets and the match.
#pragma once

// Registers every creatable class with the factory in the table's order (CreatableClasses.h).
// Creators live for the whole process; registering again changes nothing. The game's
// network messages (RegisterRuneMessages) are registered first.
void RegisterAllCreatableClasses();
