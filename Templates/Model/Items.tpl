# Bill items, norm items, measure items and the resources that they use: where a unit's money is.

group Title
    twins
    tree
    required text GUID
    text Code Description Remark BGColor
    float Quantity Amount

group Item
    audited
    required text GUID
    text SequenceNo Code Description Spec Unit Remark BGColor
    formula QuantityExpr
    float Quantity Rate Amount
    float LaborRate LaborAmount MaterialRate MachineRate EquipmentRate EquipmentAmount
    int _GrossRateTempletID
    bool IsPreDeleted
    # How generation 4 marked the row; an upgrade derives IsRealDel from it.
    own int Symbol
    [settlement] float JS_ContractQuantity JS_ContractRate JS_ContractAmount

group NormItem
    use Item
    tree
    # Set when the row is a resource that was entered as an item of its own.
    refers ResID Resource
    submitted int CostTypeID
    text _Code HashCodeInNormDB
    int NormItemType
    float NormRate NormAmount NormBudgetRate NormBudgetAmount ResidueFactor ResidueQuantity MandayAmount
    [old] own float _SH_WorkDayAmount _Rate __Quantity
    [old] own bool _RateLocked
    [old] lacks _SH_CostTypeID _SH_MandayAmount

# One resource that a norm item uses. What the resource is stands in Resource, on the submitted side in the twins.
group MaterialDetail
    audited
    required text GUID
    refers ResID Resource
    float Usage Factor1 Quantity Rate Amount
    bool IsPreDeleted
    submitted text Code Description Spec Unit
    submitted int CostTypeID
    submitted float MarketRate
    [old] lacks _SH_MarketRate

group DivisionalWorks
    [bill] table FBFX:BQItemTitle
        use Title
        bool BQRateLocked
        own text AuditingBasis

    [bill] table FBFX:BQItem
        owner BQItemTitleID FBFXBQItemTitle
        use Item
        text WorkScope FileCode AddiCode
        int BQItemType
        bool BQRateLocked
        float NormLaborRate NormMaterialRate NormMachineRate NormEquipmentRate NormEquipmentAmount
        own text AuditingBasis

    [bill] table FBFX:BQWorkScope
        owner BQItemID FBFXBQItem
        text Description

    [norm] table FBFX:NormItemTitle
        use Title
        own text AuditingBasis

    table FBFX:NormItem
        [bill] owner BQItemID FBFXBQItem
        [bill] refers BQWorkScopeID FBFXBQWorkScope
        [norm] owner NormItemTitleID FBFXNormItemTitle
        use NormItem
        own text AuditingBasis

    table FBFX:LMMDetail
        owner NormItemID FBFXNormItem
        use MaterialDetail

group MeasureItems
    table CSXM:MeasureItemTitle
        use Title
        required int TradeSummaryID

    table CSXM:MeasureItem
        owner MeasureItemTitleID CSXMMeasureItemTitle
        use Item
        tree
        # 1 by formula, 2 by norm items, 3 a lump sum.
        required int EstiStyle = 1
        text WorkScope FileCode
        bool IsQuantifiableBill BQRateLocked
        int AutoTradeSummaryID
        float NormBudgetRate NormBudgetAmount QFBaseAmount OrgRate OrgAmount
        # The submitted side of the item's CSXMFormulaEstiItem row.
        submitted formula BaseAmount
        submitted text BaseAmountRemark
        submitted float CostRatio
        own bool DynamicCalc
        own float _SD_BaseAmount _SD_OrgRate _SD_OrgAmount
        own text _SD_BaseAmountExpr
        [old] own float _Rate
        [old] audit-row memo CostRatio

    table CSXM:FormulaEstiItem
        owner MeasureItemID CSXMMeasureItem
        formula BaseAmount
        text BaseAmountRemark
        float CostRatio

group MeasureNormItems
    table CSXM:MeasureWorkScope
        owner MeasureItemID CSXMMeasureItem
        text Description

    table CSXM:NormItem
        owner MeasureItemID CSXMMeasureItem
        refers MeasureWorkScopeID CSXMMeasureWorkScope
        use NormItem

    table CSXM:LMMDetail
        owner NormItemID CSXMNormItem
        use MaterialDetail

group ResourceValues
    text Code Description Spec Unit Originate Supplier Remark
    # 1 labour, 2 material, 3 machine, 4 equipment.
    int CostTypeID
    int SupplyTypeID BalanceStyle JC_CostSet
    float Quantity BudgetRate MarketRate MarketAmount Balance BalanceQuantity BalanceAmount
    float BQResQuantity MeasureResQuantity BQMarketAmount MeasureMarketAmount
    float SupplyRate SaveCostRatio PSCostRatio OSMQuantity OSMPSCostRatioRate OSMPSCostRatioAmount
    float VATResFactor InputVATAmount
    bool IsProvisional IsRefered Output Report ListDetail HasDetail NeedListDetail
    [settlement] use SettlementResourceValues

group SettlementResourceValues
    float JS_ContractQuantity JS_ContractRate JS_ContractAmount JS_ContractTaxRatio JS_ContractPSCostRatio
    float JS_ContractMarketTaxRate JS_ContractMarketTaxAmount
    float JS_AdjustQuantity JS_AdjustMarketRate JS_MarketRate JS_MarketTaxRate JS_TaxRatio JS_Amount
    float JS_BalanceRate JS_BalanceAmount JS_BasePeriodRate JS_BasePeriodRateFloatingRate JS_B JS_F0 JS_Ft
    float JS_RiskScopeHigh JS_RiskScopelow JS_VATResFactor JS_VATResFactorAmount
    text JS_MarketRateSource JS_RiskScopeRange
    int JS_JC_CostSet

group Resource
    key ResID
    twins
    required text GUID
    use ResourceValues
    own text BQResAuditingDeltaRemark MeasureResAuditingDeltaRemark
    own int OriginalResID Symbol
    [old] own float _SH_Amount _SH_BalanceStyle _SH_JC_CostSet
    [old] audit-row float BalanceStyle
    [old] lacks _SH_MarketAmount _SH_Balance _SH_BalanceQuantity _SH_BalanceAmount
    [old] lacks _SH_BQResQuantity _SH_MeasureResQuantity _SH_BQMarketAmount _SH_MeasureMarketAmount
    [old] lacks _SH_ListDetail _SH_HasDetail _SH_NeedListDetail _SH_IsRefered _SH_SupplyTypeID
    [old] lacks _SH_PSCostRatio _SH_OSMQuantity _SH_OSMPSCostRatioAmount _SH_OSMPSCostRatioRate

# The ingredients of a mixed resource, such as mortar.
group MixedResources
    table MixResLMMDetail
        copied
        owner MixResID Resource
        refers ResID Resource
        float Usage Quantity

group FeeTemplates
    table GrossRateTempletDict
        key GrossRateTempletID
        copied
        text Code Description
        float CostRatio
