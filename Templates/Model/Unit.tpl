# A unit project. The editor units of a bid and of a building have the same tables.

group SummaryLine
    key SummaryID
    required text GUID
    text SequenceNo Code CostCode Description BaseAmountRemark Remark
    # 1 marks the total row.
    required int GrossRateTypeID
    formula BaseAmount Amount
    float CostRatio QFBaseAmount
    bool IsProtected
    bool IsVisible = true
    [settlement] float JS_ContractAmount
    [old] lacks _SH_GrossRateTypeID _SH_QFBaseAmount

group GrossRateTypes
    table GrossRateTypeDict
        key GrossRateTypeID
        text Description
        [dictionary] row {"GrossRateTypeID": 1, "Description": "工程造价"}
        [dictionary] row {"GrossRateTypeID": 3, "Description": "合同造价"}
        [dictionary] row {"GrossRateTypeID": 2000001, "Description": "结算造价"}
        [dictionary] row {"GrossRateTypeID": 2000003, "Description": "含价差结算造价"}
        [dictionary] row {"GrossRateTypeID": 2000900, "Description": "价差税金"}
        [dictionary] row {"GrossRateTypeID": 2004010, "Description": "甲供材料费"}

group UnitSummaries
    table Summary
        audited
        use SummaryLine
        int BidNodeID TradeSummaryID
        [old] float _BaseAmount_Value
        row {"SummaryID": 1, "SequenceNo": "1", "Description": "工程造价", "GrossRateTypeID": 1, "IsVisible": true,
             "BaseAmount": {"formula": "FBFXHJ + CSXMHJ + QTXMHJ"}, "Amount": {"formula": "FRound(BaseAmount, 2)"},
             "BaseAmountRemark": "分部分项合计+措施项目合计+其他项目合计"}

    table TradeSummary BQTradeSummary
        key TradeSummaryID
        twins
        required text GUID
        text Code Description
        float Amount
        nested SummaryDetail
            twins
            [!old] audited
            use SummaryLine

    table CostIndex
        [!old] twins
        text Code Description
        formula Value
        row {"CostIndexID": 1, "Code": "GCZJ", "Description": "工程造价", "Value": {"formula": "GCZJ"}}
        row {"CostIndexID": 1100, "Code": "FBFXHJ", "Description": "分部分项合计", "Value": {"formula": "FBFXHJ"}}
        row {"CostIndexID": 1200, "Code": "CSXMHJ", "Description": "措施项目合计", "Value": {"formula": "CSXMHJ"}}
        row {"CostIndexID": 1300, "Code": "QTXMHJ", "Description": "其他项目合计", "Value": {"formula": "QTXMHJ"}}
        row {"CostIndexID": 800, "Code": "GF", "Description": "规费", "Value": 0}
        row {"CostIndexID": 900, "Code": "SJ", "Description": "税金", "Value": 0}

    table ProjectIndexInfo
        [!old] twins
        text Name Index

    table ProjectAttr
        [!old] twins
        tree ProjectAttrPID
        text Code Description Content

group UnitAuditRecords
    table AuditingIndexInfo
        text Name
        text-formula Index NameExpr
        bool-formula Selected = true
        int IndexType
        row {"IndexType": 1001, "Name": "送审工程造价", "Selected": true, "Index": {"formula": "FloatToStr(SSGCZJDX)"}}
        row {"IndexType": 1002, "Name": "送审工程造价(大写)", "Selected": true, "Index": {"formula": "RMBNum(SSGCZJDX)"}}
        row {"IndexType": 1003, "Name": "审定工程造价", "Selected": true, "Index": {"formula": "FloatToStr(SDGCZJDX)"}}
        row {"IndexType": 1004, "Name": "审定工程造价(大写)", "Selected": true, "Index": {"formula": "RMBNum(SDGCZJDX)"}}
        row {"IndexType": 1005, "Name": "工程增减金额", "Selected": true,
             "Index": {"formula": "FloatToStr(FRound(SDGCZJDX - SSGCZJDX, 2))"}}
        row {"IndexType": 1006, "Name": "审增减比例(%)", "Selected": true, "Index": {"formula": "FloatToStr(SZJBL)"}}
        row {"IndexType": 1007, "Name": "分部分项增减金额", "Selected": true, "Index": {"formula":
             "FloatToStr(FRound(CostIndex.Value[CostIndexID = 1100] - CostIndex._SS_Value[CostIndexID = 1100], 2))"}}
        row {"IndexType": 1008, "Name": "措施项目增减金额", "Selected": true, "Index": {"formula":
             "FloatToStr(FRound(CostIndex.Value[CostIndexID = 1200] - CostIndex._SS_Value[CostIndexID = 1200], 2))"}}
        row {"IndexType": 1009, "Name": "其他项目增减金额", "Selected": true, "Index": {"formula":
             "FloatToStr(FRound(CostIndex.Value[CostIndexID = 1300] - CostIndex._SS_Value[CostIndexID = 1300], 2))"}}
        row {"IndexType": 1010, "Name": "规费增减金额", "Selected": true, "Index": {"formula":
             "FloatToStr(FRound(CostIndex.Value[CostIndexID = 800] - CostIndex._SS_Value[CostIndexID = 800], 2))"}}
        row {"IndexType": 1011, "Name": "税金增减金额", "Selected": true, "Index": {"formula":
             "FloatToStr(FRound(CostIndex.Value[CostIndexID = 900] - CostIndex._SS_Value[CostIndexID = 900], 2))"}}

    table FilterCondition DeltaSummaryMacro
        text Code Description Content

    variable SDGCZJDX = GCZJ
    variable SSGCZJDX = Summary._SS_Amount[GrossRateTypeID = 1].SUM
    # A unit that only the approved side has has no submitted cost to take a ratio of.
    variable SZJBL = IIF(SSGCZJDX = 0, 0, FRound((SDGCZJDX - SSGCZJDX) / SSGCZJDX * 100, 2))

# These name rows by plain numbers: foreign keys would get them emptied in a unit that only the submitted side has.
group UnitAuditLinks
    table AuditingLink
        text TableName Remark
        int SDRecordID SSRecordID

    table ContractBQItem
        int BQItemID
        text Code Description Spec Unit
        float Quantity Rate Amount

    table DeltaRes
        int ResID
        text Code Description Unit
        float Quantity Rate Amount

group OldAuditTables
    table SummaryDetail
        key AudiID
        int TradeSummaryID SummaryID GrossRateTypeID
        text SequenceNo Code Description BaseAmount BaseAmountRemark
        float CostRatio Amount

    table AudtingProjectAttr
        key AudiID
        int Index ProjectAttrID
        text Content

    table IdxInfoItemName
        key ProjectIndexInfoID
        text Name

    table IdxInfoItemCost
        key AudiID
        int ProjectIndexInfoID
        text Amount

model Unit
    database BusinessDB
    table Option
        use Options
        bool NormItemCalcCost DayWorkNeedGrossRate BQLocked JustShowMainBQItem
        text BGColor FilterResourceCondition FBFXFilterCondition CSXMFilterCondition
        # The contract type belongs to the template, so that no copy from another unit can change it.
        [within] calculated int JS_HTType = 0
        [settlement !within] calculated int JS_HTType = 1
        [within] bool JS_ResCanAdjust = true
        [settlement !within] bool JS_ResCanAdjust = false

    table Resource
        audited
        use Resource

    use SettlementOptions ProjectInformation MixedResources FeeTemplates
    use DivisionalWorks MeasureItems MeasureNormItems OtherItems DetailLists ExtraExpenses
    use UnitSummaries FeesAndTaxes Reports AuditRecords
    [settlement] use GrossRateTypes
    [audit] use UnitAuditLinks
    [audit !old] use UnitAuditRecords

    [bill] variable FBFXHJ = FBFXBQItem.Amount[true].SUM
    [norm] variable FBFXHJ = FBFXNormItem.Amount[isNULL(PID)].SUM
    variable CSXMHJ = CSXMMeasureItem.Amount[isNULL(PID)].SUM
    variable QTXMHJ = OtherItem.Amount[isNULL(PID)].SUM
    variable GCZJ = Summary.Amount[GrossRateTypeID = 1].SUM

    [audit old] database AuditingDB
    [audit old] use OldAuditTables
