# A unit's other items, the lists that back them, and its fees and taxes.

group CostLine
    required text GUID
    text SequenceNo Code Description Spec Unit WorkScope Remark
    float Quantity Rate Amount
    [settlement] float JS_ContractQuantity JS_ContractRate JS_ContractAmount

# Generation 4 kept the submitted side of these lists only in the editor copy.
group DetailList
    [!old] audited
    use CostLine

group ChargedLine
    use CostLine
    formula BaseAmount
    text BaseAmountRemark
    float CostRatio

group OtherItems
    table OtherItemTypeDict
        key OtherItemTypeID
        text Description
        row {"OtherItemTypeID": 1, "Description": "暂列金额"}
        row {"OtherItemTypeID": 2, "Description": "计日工"}
        row {"OtherItemTypeID": 3, "Description": "总承包服务费"}
        row {"OtherItemTypeID": 4, "Description": "索赔与现场签证"}
        row {"OtherItemTypeID": 5, "Description": "普通费用"}
        row {"OtherItemTypeID": 6, "Description": "专业工程暂估价"}
        row {"OtherItemTypeID": 8, "Description": "材料暂估价"}
        row {"OtherItemTypeID": 9, "Description": "暂估价"}

    table OtherItemTitle
        use Title

    table OtherItem
        audited
        owner OtherItemTitleID OtherItemTitle
        tree
        refers OtherItemTypeID OtherItemTypeDict
        use ChargedLine
        float HSEAmount
        bool NotSumToAmount SumToSafeCivilization
        bool IsVisible = true

    table DayWorkItemTitle
        use Title
        int CostTypeID
        required int DayWorkGrossRateTempletID
        required bool CanOperator

    table DayWorkItem
        audited
        owner DayWorkItemTitleID DayWorkItemTitle
        use CostLine
        float GrossRate GrossAmount ManagementCostProfitRatio
        int DayWorkGrossRateTempletID

    table OverallServiceCostTitle
        use Title

    table OverallServiceCost
        owner OverallServiceCostTitleID OverallServiceCostTitle
        use DetailList
        float CostRatio

    [!old] table OverallServiceCostItem
        owner OverallServiceCostID OverallServiceCost
        use DetailList

    table OtherHSETitle
        use Title

    table OtherHSE
        twins
        owner OtherHSETitleID OtherHSETitle
        use CostLine

group DetailLists
    table ProvisionalAmountDetail VisaAndCompensationSummary
        tree
        use DetailList

    table ProjectProvisionalResDetail MaterialTestDetail ProjectQualityDetail ProjectOtherCostDetail
        use DetailList

    [!old] table BIMConstructionDetail EstimateRangeDisparityDetail
        use DetailList

    table AudiBudgetSubLettingDetail
        second-name BudgetSubLettingDetail
        key BudgetSubLettingDetailID
        use DetailList

    table AudiMaterialStorageDetail
        second-name MaterialStorageDetail
        key MaterialStorageDetailID
        use DetailList

group ExtraExpenses
    table QTXM:ExtraExpenseDict
        key ExtraExpenseID
        twins
        required text GUID
        text Code Description
        int Type

    table QTXM:ExtraExpenseTitle
        owner ExtraExpenseID QTXMExtraExpenseDict
        use Title

    table QTXM:ExtraExpenseItem
        twins
        [!old] audited
        owner ExtraExpenseTitleID QTXMExtraExpenseTitle
        use ChargedLine

    table ExtraExpenseTitle
        use Title

    table ExtraExpense
        twins
        [!old] audited
        owner ExtraExpenseTitleID ExtraExpenseTitle
        use ChargedLine

group TradeFee
    twins
    refers TradeSummaryID TradeSummary
    use CostLine
    float CostRatio

group FeesAndTaxes
    table HSEFees TradeLevyFees AdjustTradeLevyFees
        use TradeFee

    table AdjustTradeHSEFees1
        key AdjustTradeHSEFeesID
        use TradeFee

    table JZUtilities ZSUtilities AZUtilities SZUtilities YLLHFGUtilities YLUtilities FGUtilities GJXSUtilities
        key UtilitiesID
        twins
        use CostLine

    table InputVATSummary VATFeesDetail
        key ID
        twins
        use CostLine
        float CostRatio

    table TaxItem EngineeringEquipment
        twins
        use CostLine
        float CostRatio
