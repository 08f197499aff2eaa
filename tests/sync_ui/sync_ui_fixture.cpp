#include "sync_ui_fixture.h"
