/*
 * Defines the shared object that the header declares as extern.
 */
#include "core/app/ufapp.h"

CUfApp theUf;
