namespace scrivo {
void RegisterInvoiceForms() {}
} // namespace scrivo
