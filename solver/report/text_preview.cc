#include "solver/report/charts.h"
