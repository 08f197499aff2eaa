#pragma once

// The pages of the suppliers, as the router builds them.

#include "features/suppliers/presentation/invoice_detail_screen.h"
#include "features/suppliers/presentation/supplier_invoices_screen.h"
#include "features/suppliers/presentation/supplier_payments_screen.h"
#include "features/suppliers/presentation/suppliers_list_screen.h"
